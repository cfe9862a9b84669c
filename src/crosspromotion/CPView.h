#pragma once
// The promotion view: the widget shown now (each widget registers itself when
// enabled; the last one wins) and the confirmation window set with the scene.
#include "crosspromotion/framework/View.h"
#include "platform/core/Ref.h"

namespace CrossPromotion {

class CPApplication;
class CPConfirmationWindow;
class CPWidget;

class CPView : public View<CPApplication> {
  public:
    platform::Ref<CPConfirmationWindow> confirmationWindow;
    platform::Ref<CPWidget> widget;
};

}  // namespace CrossPromotion
