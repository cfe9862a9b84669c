#pragma once
// A button view on a drop-down: besides the pointer notifications it sends "@change"
// on each change of the control's value. The control is the one set with the
// scene, else the first on the view's object or below, found at creation.
#include <string>

#include "crosspromotion/framework/detail/ValueChangeView.h"
#include "platform/ui/DropDown.h"

namespace CrossPromotion {

class DropdownView : public detail::ValueChangeView<platform::DropDown, int> {
  public:
    platform::Ref<platform::DropDown> dropdown;

  protected:
    platform::Ref<platform::DropDown>& ControlField() override { return dropdown; }
    int Read(const platform::DropDown& control) const override { return control.Value(); }
};

}  // namespace CrossPromotion
