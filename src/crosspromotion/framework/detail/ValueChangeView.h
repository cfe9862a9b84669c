#pragma once
// The shared part of the button views on a value control: find the control on
// the view's object or below at creation (unless the scene set one), listen to
// its changes until the view goes, and hand each new value to OnChange, which
// sends "@change".
#include "crosspromotion/framework/ButtonView.h"
#include "crosspromotion/framework/detail/ChangeSubscription.h"

namespace CrossPromotion::detail {

template <class Control, class Value>
class ValueChangeView : public ButtonView<> {
  public:
    // Called after each change with the control's new value.
    virtual void OnChange(Value value) {
        (void)value;
        Send("@change");
    }

    void OnCreate() override {
        platform::Ref<Control>& control = ControlField();
        if (!control) {
            control = platform::Ref<Control>(GetComponentInChildren<Control>(true));
        }
        subscription_.Bind(control.Get(), [this] {
            if (ControlField()) {
                OnChange(Read(*ControlField()));
            }
        });
    }
    void OnDestroy() override { subscription_.Release(); }

  protected:
    // The view's field that names the control.
    virtual platform::Ref<Control>& ControlField() = 0;
    virtual Value Read(const Control& control) const = 0;

  private:
    ChangeSubscription<Control> subscription_;
};

}  // namespace CrossPromotion::detail
