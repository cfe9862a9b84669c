#pragma once
// A test aid: flips the display mode every 5 seconds while enabled.
#include "platform/core/Routine.h"
#include "platform/core/Script.h"

class VRSwitcherTest : public platform::Script {
  public:
    // Waits 5 s, flips the device, logs "Switch" and starts itself again.
    platform::Routine Switch();

    void OnEnable() override;
    void OnDisable() override;
};
