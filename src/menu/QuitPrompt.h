#pragma once
// The menu's last question before the game closes: the phone's back key on
// the menu, with no panel or prompt left to close, shows the panel that asks
// "Quit?"; its yes control closes the game, its no control (or the back key
// again) hides it. While enabled it takes the key last of all the menu's
// scripts, and while its panel shows, before all of them.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"

class QuitPrompt : public platform::Script {
  public:
    // The panel with the question and its two controls; set in the scene.
    platform::Ref<platform::SceneObject> panel;

    // Shows the panel.
    void Ask();
    // The player said yes: the game closes (BackKey::RequestQuit).
    void Confirm();
    // The player said no: the panel hides.
    void Cancel();
    // Whether the panel shows now.
    bool Asking() const { return asking_.Held(); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::BackKeyHandle last_;
    platform::BackKeyHandle asking_;
};
