/*
 * Declares the rating prompt's interval with a default of 3; each Setup copies the service's
 * current value into the static field.
 */
#include "settings/RateSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"

namespace zentik {

std::int32_t RateSettings::rate_show_every_menu = 3;

REGISTER_COMPONENT_AS(zentik::RateSettings, "RateSettings", base<zentik::RemoteSettingsBase>());
REGISTER_ENGINE_STATICS(RateSettings::rate_show_every_menu);

void RateSettings::OnCreate() {
    AddDefault("rate_show_every_menu", std::int32_t{3});
}

void RateSettings::Setup() {
    // The casts keep the low 32 bits: 4294967299 (2^32 + 3) becomes 3.
    rate_show_every_menu =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(GetLong("rate_show_every_menu")));
}

}  // namespace zentik
