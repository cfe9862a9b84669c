#pragma once
// The rating invitation: shown and hidden through its opacity group, so that
// while hidden it is invisible and the pointer passes through it. While it
// shows, the back key closes it.
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"
#include "platform/ui/CanvasGroup.h"

class RateUSPanel : public platform::Script {
  public:
    // The panel's opacity group; set in the scene.
    platform::Ref<platform::CanvasGroup> canvasGroup;

    // Opacity 1, the panel catches the pointer.
    void Show();
    // Opacity 0, the pointer passes through.
    void Hide();
    // Bound to the rate button.
    void OnRateClick();
    // Bound to the close button.
    void OnCloseClick();
    // Whether the panel shows now.
    bool Shown() const { return back_.Held(); }

  protected:
    void OnDisable() override;

  private:
    platform::BackKeyHandle back_;
};
