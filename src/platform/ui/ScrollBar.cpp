/*
 * Keeps a scroll bar's value and handle size within 0 to 1 and registers its fields. Fit holds the
 * rule for values, and a change of step count refits the current one.
 */
#include "platform/ui/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"

namespace platform {

float ScrollBar::Fit(float value) const {
    value = std::clamp(value, 0.0f, 1.0f);
    // Five steps leave four gaps: 0.3 * 4 = 1.2 rounds to 1, giving 0.25. One step would divide by
    // zero, so 0 and 1 both mean a continuous value.
    if (numberOfSteps_ > 1) {
        float steps = static_cast<float>(numberOfSteps_ - 1);
        value = std::round(value * steps) / steps;
    }
    return value;
}

void ScrollBar::SetSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
}

void ScrollBar::SetNumberOfSteps(int steps) {
    numberOfSteps_ = std::max(0, steps);
    Refit();
}

void ScrollBar::OnEnable() {
    ValueControl::OnEnable();
    // The registered field points straight at size_, so a size set that way has not passed
    // SetSize's clamp.
    size_ = std::clamp(size_, 0.0f, 1.0f);
}

template <>
struct detail::UIFields<ScrollBar> {
    static constexpr auto size = &ScrollBar::size_;
    static constexpr auto numberOfSteps = &ScrollBar::numberOfSteps_;
};

using ScrollBarFields = detail::UIFields<ScrollBar>;
REGISTER_COMPONENT(ScrollBar, base<ValueControl>(), field("size", ScrollBarFields::size),
                   field("numberOfSteps", ScrollBarFields::numberOfSteps));

}  // namespace platform
