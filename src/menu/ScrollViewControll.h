#pragma once
// The menu's main scroll bar: its value picks one of the three main buttons
// (left up to 0.3, middle between, right from 0.7), which alone is usable
// and drawn a tenth larger. Controls also ask it for the canvas's main
// panel ("MainIn") or to hide it ("MainOut").
//
// When it starts it gives each main button a MenuCard (a tap on any visible
// card chooses it) and its canvas a CanvasFitToView (the cards and arrows
// stay on an upright phone's screen). While enabled it takes the phone's back
// key for the menu's panels: where the back button is usable (a panel over
// the main one) the key does what that button does.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollBar.h"

class ScrollViewControll : public platform::Script {
  public:
    // Its value, 0 to 1, picks a main button.
    platform::Ref<platform::ScrollBar> MainScrollBar;
    // The three main buttons, left to right.
    std::vector<platform::Ref<platform::Button>> MainButtons;

    // Applies the scroll bar's value to the buttons (bound to its value change).
    void OnMainScrollBarChange();
    // 1: the canvas trigger "MainIn"; 0: "MainOut"; anything else nothing.
    void MainScrollBarTrigger(int target);
    // Moves the scroll bar by `delta` (its value change then applies): the
    // arrows beside the buttons, which a gaze can choose where it cannot drag.
    void ScrollBy(float delta);
    // Moves the scroll bar to main button `index` (0 left, 1 middle, 2 right).
    void Pick(int index);
    // The back button's action when it is usable; false when it is not.
    bool Back();

  protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::BackKeyHandle back_;
};
