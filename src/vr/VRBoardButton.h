#pragma once
// One button of a ride's board: start the ride, ride again, or back to the
// menu. The board's gaze or tap control binds OnClick; leaving and riding
// again are where an interstitial may show, each placement behind its own
// remote switch, and the scene load is asked for in the same frame.
#include "platform/core/Script.h"
#include "vr/VRButtonType.h"

class VRBoardButton : public platform::Script {
  public:
    // What this button does; set in the scene.
    VRButtonType type = VRButtonType::StartInCoasters;

    // Does what `type` says; any other value does nothing.
    void OnClick();
    // Starts the first ride controller of the loaded scenes (once per scene,
    // as the controller allows); a scene without one starts nothing.
    void StartPressed();
    // Reloads the active ride through the scene loader, after the restart
    // interstitial when "interstitial_on_restart" allows it.
    void RestartPressed();
    // Loads "Menu" through the scene loader, after the exit interstitial when
    // "interstitial_on_exit" allows it.
    void MenuPressed();
};
