/*
 * Toggles the VR device between "cardboard" and none through a chain of routines: each run waits,
 * flips whichever device is loaded and starts its successor, and disabling the script stops the
 * chain.
 */
#include "vr/VRSwitcherTest.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/vr_runtime/VRSettings.h"
#include "vr/detail/StereoCameras.h"

using namespace platform;

REGISTER_SCRIPT(VRSwitcherTest, routine("Switch", &VRSwitcherTest::Switch));

void VRSwitcherTest::OnEnable() {
    StartRoutine(Switch());
}

void VRSwitcherTest::OnDisable() {
    StopAllRoutines();
}

Routine VRSwitcherTest::Switch() {
    co_await Wait(5.0);
    if (VRSettings::LoadedDeviceName() == "cardboard") {
        VRSettings::LoadDeviceByName("");
        // The device change gets one frame before the cameras are reset.
        co_await NextFrame();
        vr::detail::ResetStereoCameras();
    } else {
        VRSettings::LoadDeviceByName("cardboard");
        co_await NextFrame();
        VRSettings::SetEnabled(true);
    }
    Log::Debug("Switch");
    StartRoutine(Switch());
}
