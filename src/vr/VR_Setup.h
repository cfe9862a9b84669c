#pragma once
// The older scenes' display-mode switch: follows "VRMode" (not "PrefVRMode"),
// loads or unloads the device only when the loaded one differs, and switches
// the gaze pointer, the head-pitch walking and the walking canvas with it.
#include "platform/core/Routine.h"
#include "platform/core/Script.h"

namespace Quillon::VR {

class VR_Setup : public platform::Script {
  public:
    // The mode this scene is set up for; read from "VRMode" when the script starts.
    bool _isVR = true;

    // Reads "VRMode", waits for the end of the frame, starts the mode's routine
    // and switches the gaze pointer, VR_Move and the walking canvas at once.
    platform::Routine Setup();
    // Loads "cardboard" and enables the runtime one frame later, unless loaded.
    platform::Routine SetupVR();
    // Unloads "cardboard" and resets the stereo cameras a frame later, if loaded.
    platform::Routine Setup3D();

    void OnStart() override;
};

}  // namespace Quillon::VR
