#pragma once
// The display-mode switch of the park and the ride scenes that follow
// "PrefVRMode": each time it is enabled it swaps the player rigs, switches
// the VR device and the runtime's scene components to the stored mode over
// several end-of-frame waits, and then raises OnFinishedCameraSetup once.
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class VR_Park : public platform::Script {
  public:
    // The player rig of VR mode.
    platform::Ref<platform::SceneObject> PlayerVR;
    // The player rig of 3D mode; its direct children named
    // "MobileSingleStickControl" are the touch stick.
    platform::Ref<platform::SceneObject> Player3D;

    // Raised when a mode switch has finished (after the last component step).
    static platform::Notification<> OnFinishedCameraSetup;

    // Leaves for the menu through the scene loader, without delay.
    void ExitToMenu();

    // The switch routines (end-of-frame waits between the steps); one of them
    // starts each time the script is enabled.
    platform::Routine SetupVR();
    platform::Routine Setup3D();
    // Switches the runtime's scene components on (true) or off, each step on
    // its own so that a missing component skips only its step, then raises
    // OnFinishedCameraSetup.
    void CallAllScripts(bool status);

    void OnEnable() override;

  private:
    void HideStick();
};
