#pragma once
// A button view on a toggle: besides the pointer notifications it sends "@change"
// on each change of the control's value. The control is the one set with the
// scene, else the first on the view's object or below, found at creation.
#include <string>

#include "crosspromotion/framework/detail/ValueChangeView.h"
#include "platform/ui/Toggle.h"

namespace CrossPromotion {

class ToggleView : public detail::ValueChangeView<platform::Toggle, bool> {
  public:
    platform::Ref<platform::Toggle> toggle;

  protected:
    platform::Ref<platform::Toggle>& ControlField() override { return toggle; }
    bool Read(const platform::Toggle& control) const override { return control.IsOn(); }
};

}  // namespace CrossPromotion
