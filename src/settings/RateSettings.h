#pragma once
// The rhythm of the rating prompt.
#include <cstdint>

#include "settings/RemoteSettingsBase.h"

namespace zentik {

class RateSettings : public RemoteSettingsBase {
  public:
    // Remote "rate_show_every_menu" (low 32 bits): the prompt's visit rhythm.
    static std::int32_t rate_show_every_menu;

    void OnCreate() override;
    void Setup() override;
};

}  // namespace zentik
