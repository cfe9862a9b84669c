/*
 * Keeps the advertising switches in statics, readable without an instance. OnCreate declares a
 * default for each key, and Setup copies the values held under those keys into the statics. Until
 * Setup has run, readers see the initial values below; they equal the declared defaults, so a
 * default has to be changed in both places.
 */
#include "settings/AdvertisingSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"

namespace zentik {

bool AdvertisingSettings::interstitial_enabled = true;
bool AdvertisingSettings::banner_enabled = true;
bool AdvertisingSettings::analytic_analyze_ads = false;
bool AdvertisingSettings::interstitial_on_exit = true;
bool AdvertisingSettings::interstitial_on_restart = false;
bool AdvertisingSettings::interstitial_on_loading = false;
std::int64_t AdvertisingSettings::interstitial_min_interval_seconds = 180;

REGISTER_COMPONENT_AS(zentik::AdvertisingSettings, "AdvertisingSettings",
                      base<zentik::RemoteSettingsBase>());
REGISTER_ENGINE_STATICS(AdvertisingSettings::interstitial_enabled,
                        AdvertisingSettings::banner_enabled,
                        AdvertisingSettings::analytic_analyze_ads,
                        AdvertisingSettings::interstitial_on_exit,
                        AdvertisingSettings::interstitial_on_restart,
                        AdvertisingSettings::interstitial_on_loading,
                        AdvertisingSettings::interstitial_min_interval_seconds);

// The key texts tie these defaults to the reads in Setup, so a key renamed here must be renamed
// there as well.
void AdvertisingSettings::OnCreate() {
    AddDefault("interstitial_enabled", true);
    AddDefault("banner_enabled", true);
    AddDefault("analytic_analyze_ads", false);
    AddDefault("interstitial_on_exit", true);
    AddDefault("interstitial_on_restart", false);
    AddDefault("interstitial_on_loading", false);
    AddDefault("interstitial_min_interval_seconds", 180);
}

// Overwrites all seven statics, so a value assigned elsewhere lasts only until the next call.
void AdvertisingSettings::Setup() {
    interstitial_enabled = GetBool("interstitial_enabled");
    banner_enabled = GetBool("banner_enabled");
    analytic_analyze_ads = GetBool("analytic_analyze_ads");
    interstitial_on_exit = GetBool("interstitial_on_exit");
    interstitial_on_restart = GetBool("interstitial_on_restart");
    interstitial_on_loading = GetBool("interstitial_on_loading");
    // Copied without a range check here, so a 0, which lifts the cap, passes through.
    interstitial_min_interval_seconds = GetLong("interstitial_min_interval_seconds");
}

}  // namespace zentik
