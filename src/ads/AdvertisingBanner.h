#pragma once
// A banner screen: while enabled it displays the banner, at once when the
// banner is ready, otherwise as soon as a check every second finds it ready;
// when disabled it hides the banner.
#include "platform/core/Script.h"

class AdvertisingBanner : public platform::Script {
  public:
    // Displays the banner once it is ready and stops checking.
    void WaitForBanner();

    void OnEnable() override;
    void OnDisable() override;
};
