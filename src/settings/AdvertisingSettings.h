#pragma once
// The advertising switches: which placements ask for an interstitial and
// whether advertising analytics are sent.
#include <cstdint>

#include "settings/RemoteSettingsBase.h"

namespace zentik {

class AdvertisingSettings : public RemoteSettingsBase {
  public:
    // Remote "interstitial_enabled"; no placement reads it.
    static bool interstitial_enabled;
    // Remote "banner_enabled"; no placement reads it.
    static bool banner_enabled;
    // Remote "analytic_analyze_ads": advertising events are sent only while true.
    static bool analytic_analyze_ads;
    // Remote "interstitial_on_exit": leaving for the menu asks for an interstitial.
    static bool interstitial_on_exit;
    // Remote "interstitial_on_restart": restarting a ride asks for an interstitial.
    static bool interstitial_on_restart;
    // Remote "interstitial_on_loading"; no placement reads it.
    static bool interstitial_on_loading;
    // Remote "interstitial_min_interval_seconds": after an interstitial has
    // shown, no placement shows another for this many seconds of play
    // (unscaled game time); 0 lifts the cap. 180 unless set.
    static std::int64_t interstitial_min_interval_seconds;

    void OnCreate() override;
    void Setup() override;
};

}  // namespace zentik
