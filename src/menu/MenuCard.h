#pragma once
// A main card of the menu that a tap or click chooses even when it is not the
// highlighted one. The scroll bar's highlighted card is where the arrows
// start and the only one usable; a tap on another visible card first moves
// the scroll bar to it (so it becomes the highlighted, usable one) and then
// fires it as a click on it would have. In VR mode the tap only moves the
// highlight, and the gaze's dwell does the rest. ScrollViewControll gives
// each of its main buttons one when it starts.
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/PointerEvents.h"

class ScrollViewControll;

class MenuCard : public platform::Script, public platform::PointerClickHandler {
  public:
    // The card's place among the main buttons, 0 (left) to 2 (right).
    int index = 0;
    // The scroll bar's controller that highlights the cards.
    platform::Ref<ScrollViewControll> chooser;

    void OnPointerClick(const platform::PointerEventData& event) override;
};
