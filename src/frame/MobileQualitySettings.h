#pragma once
// The quality set-up of a scene on a phone: keeps the screen awake while the
// scene runs. It also carries the names of the quality levels of the two
// phone families and the memory size below which a phone counts as a low
// one; the platform has no quality levels to switch, so they are kept for
// the scene data and not applied.
#include <string>

#include "platform/core/Script.h"

class MobileQualitySettings : public platform::Script {
  public:
    std::string lowAndroid = "LowAndroid";
    std::string highAndroid = "HighAndroid";
    std::string lowIos = "LowIos";
    std::string highIos = "HighIos";
    // Megabytes of memory below which an Android phone would get the low level.
    int minAndroidMemorySize = 1;

    void OnStart() override;
};
