#pragma once
// A button view on a text input: besides the pointer notifications it sends "@change"
// on each change of the control's value. The control is the one set with the
// scene, else the first on the view's object or below, found at creation.
#include <string>

#include "crosspromotion/framework/detail/ValueChangeView.h"
#include "platform/ui/TextInput.h"

namespace CrossPromotion {

class InputFieldView : public detail::ValueChangeView<platform::TextInput, std::string> {
  public:
    platform::Ref<platform::TextInput> field;

  protected:
    platform::Ref<platform::TextInput>& ControlField() override { return field; }
    std::string Read(const platform::TextInput& control) const override {
        return control.GetText();
    }
};

}  // namespace CrossPromotion
