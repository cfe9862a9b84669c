/*
 * Fits a slider's value into its range and converts it to and from a 0 to 1 share. Changing the
 * range or the whole-number rule refits the current value, so the setters store the new rule
 * first.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"

namespace platform {

float Slider::Fit(float value) const {
    // The range may run backwards, such as 10 to 0, but std::clamp needs its lower bound first.
    float lo = std::min(minValue_, maxValue_);
    float hi = std::max(minValue_, maxValue_);
    value = std::clamp(value, lo, hi);
    return wholeNumbers_ ? std::round(value) : value;
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue_ == minValue_) {
        return 0.0f;
    }
    // Signs cancel in a backwards range: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return std::clamp((Value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    // The inverse of NormalizedValue: from 10 to 0, 0.2 gives 10 + 0.2 * -10 = 8.
    SetValue(minValue_ + std::clamp(normalized, 0.0f, 1.0f) * (maxValue_ - minValue_));
}

void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    Refit();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Refit();
}

template <>
struct detail::UIFields<Slider> {
    static constexpr auto minValue = &Slider::minValue_;
    static constexpr auto maxValue = &Slider::maxValue_;
    static constexpr auto wholeNumbers = &Slider::wholeNumbers_;
};

using SliderFields = detail::UIFields<Slider>;
REGISTER_COMPONENT(Slider, base<ValueControl>(), field("minValue", SliderFields::minValue),
                   field("maxValue", SliderFields::maxValue),
                   field("wholeNumbers", SliderFields::wholeNumbers));

}  // namespace platform
