/*
 * Runs both setters through one path that fits, stores, traces and then notifies if asked; the
 * derived control supplies the limits through Fit.
 */
#include "platform/ui/ValueControl.h"

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

void ValueControl::Apply(float value, bool notify) {
    // Fitting precedes the comparison, so pushing past a limit already reached is no change: at a
    // maximum of 1, setting 5 does nothing.
    value = Fit(value);
    if (value == value_) {
        return;
    }
    value_ = value;
    detail::TraceUI("ui.value", *this, value_);
    if (notify) {
        onValueChanged.Invoke();
    }
}

void ValueControl::SetValue(float value) {
    Apply(value, true);
}
void ValueControl::SetValueWithoutNotify(float value) {
    Apply(value, false);
}

template <>
struct detail::UIFields<ValueControl> {
    static constexpr auto value = &ValueControl::value_;
};

REGISTER_COMPONENT(ValueControl, base<Selectable>(),
                   field("value", detail::UIFields<ValueControl>::value),
                   field("onValueChanged", &ValueControl::onValueChanged));

}  // namespace platform
