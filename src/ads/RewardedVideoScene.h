#pragma once
// The scene shown after the long directed episode ("RevardedVideo"): it drops
// the VR device, puts the stereo cameras back at their rig's origin, and
// leads on to the menu in 3D mode.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class RewardedVideoScene : public platform::Script {
  public:
    // Set in the scene; nothing reads it.
    platform::Ref<platform::SceneObject> confirmPanel;

    // Loads "Menu" at once, directly (not through the scene loader).
    void LoadMenu();
    // Leaves the VR runtime without a device, waits a frame, then resets the
    // local placement of every enabled camera that renders to a stereo eye.
    platform::Routine ResetCameras();

    void OnEnable() override;
};
