#pragma once
// A listener on a control's value-change event that goes away with the view:
// the control may die first (then there is nothing to remove).
#include <functional>

#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"

namespace CrossPromotion::detail {

template <class Control>
class ChangeSubscription {
  public:
    void Bind(Control* control, std::function<void()> listener) {
        Release();
        if (!control) {
            return;
        }
        control_ = platform::Ref<Control>(control);
        token_ = control->onValueChanged.AddListener(std::move(listener));
    }
    void Release() {
        if (control_) {
            control_->onValueChanged.RemoveListener(token_);
        }
        control_ = {};
    }

  private:
    platform::Ref<Control> control_;
    int token_ = 0;
};

}  // namespace CrossPromotion::detail
