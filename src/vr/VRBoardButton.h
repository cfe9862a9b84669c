#pragma once
// One button of a ride's board: start the ride, ride again, or back to the
// menu. The board's gaze or tap control binds OnClick; leaving and riding
// again are where an interstitial may show, each placement behind its own
// remote switch, and the scene load is asked for in the same frame.
//
// The menu button also takes the phone's back key while it is enabled (the
// same way out, with the same interstitial rule). The ride-again button is
// shown disabled (its gaze-or-tap control's disabled tint, no dwell, no tap)
// until a start button of this scene has started the ride.
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"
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

    // Whether a start button has started a ride in the scene that is loaded now.
    static bool RideStarted();
    // The ride controller a start button started; empty once its scene is gone.
    static platform::Ref<platform::Component> startedRide;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

  private:
    void ApplyRestartUsable();
    platform::BackKeyHandle back_;
    int restartUsable_ = -1;  // what the ride-again control was last set to; -1: not yet
};
