#pragma once
// The base of the controls that hold one number (sliders, scroll bars): the
// value kept within what the control allows, a notification on each change,
// and the `ui.value` {path, value} trace.
#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace platform {

class ValueControl : public Selectable {
  public:
    // Run after each change of the value; listeners read Value().
    SceneEvent onValueChanged;

    float Value() const { return value_; }
    // Fits `value` to what the control allows; notifies on change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);

  protected:
    // The nearest value the control allows.
    virtual float Fit(float value) const = 0;
    // Fits the value again after the limits changed, notifying on change.
    void Refit() { SetValue(value_); }
    // Scene data may give a value outside the limits it gives.
    void OnEnable() override { value_ = Fit(value_); }

  private:
    template <class>
    friend struct detail::UIFields;
    void Apply(float value, bool notify);
    float value_ = 0.0f;
};

}  // namespace platform
