#pragma once
// The menu's two mode buttons: the player's choice of VR or 3D display mode,
// then the attraction stored earlier is loaded.
//
// The choice is stored under "PrefVRMode" (what the newer scene scripts and
// CUtils::IsVR read) and also under "VRMode" (1 for VR, 0 for 3D), which the
// older scene scripts read (VR_Setup, VR_Button, the scene chooser, scene
// analytics); these buttons are the only writer of "VRMode", so both keys
// always agree and every scene honours the same choice.
#include <string>

#include "platform/core/Script.h"

class VR3DButton : public platform::Script {
  public:
    // Trigger set on the animation controller of the object "Canvas" after a choice.
    std::string triggerName = "End";

    // VR mode chosen: stores it, loads the stored scene, plays the canvas trigger.
    void OnVR();
    // 3D mode chosen: as OnVR with 3D mode.
    void On3D();

  private:
    void Choose(bool vr);
};
