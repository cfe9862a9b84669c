/*
 * Turns a slider's value changes into notifications and keeps a text label in step with them.
 * Creation looks up the slider and label that are not already set, subscribes to the slider and
 * writes the label once, so it is right before any change. Each later change runs OnChange, which
 * sends first and then rewrites the label through ShowValue and FormatValue.
 */
#include "crosspromotion/framework/SliderView.h"

#include <cctype>
#include <cstdio>

#include "crosspromotion/framework/detail/Register.h"

namespace CrossPromotion {

CP_REGISTER(SliderView, "SliderView", base<ButtonView<>>(), field("slider", &SliderView::slider),
            field("field", &SliderView::field), field("unit", &SliderView::unit),
            field("format", &SliderView::format));

void SliderView::OnCreate() {
    if (!slider) {
        slider = platform::Ref<platform::Slider>(GetComponent<platform::Slider>());
    }
    if (!field) {
        field = platform::Ref<platform::Text>(GetComponentInChildren<platform::Text>(true));
    }
    subscription_.Bind(slider.Get(), [this] {
        if (slider) {
            OnChange(slider->Value());
        }
    });
    ShowValue();
}

void SliderView::OnDestroy() {
    // The listener captures a bare pointer to this view, so it must be gone before the view is.
    subscription_.Release();
}

void SliderView::OnChange(float) {
    Send("@change");
    ShowValue();
}

void SliderView::ShowValue() {
    if (slider && field) {
        field->SetText(FormatValue(slider->Value()));
    }
}

std::string SliderView::FormatValue(float value) const {
    char text[64];
    int decimals = -1;
    if (!format.empty() &&
        (format[0] == 'F' || format[0] == 'f' || format[0] == 'N' || format[0] == 'n')) {
        decimals = format.size() > 1 && std::isdigit(static_cast<unsigned char>(format[1]))
                       ? std::atoi(format.c_str() + 1)
                       : 2;
    } else if (size_t point = format.find('.'); !format.empty()) {
        // Characters after the point count as decimals: "0.00" has size 4 and its point at 1,
        // giving 4 - 1 - 1 = 2; "0" has no point and gives 0.
        decimals = point == std::string::npos ? 0 : static_cast<int>(format.size() - point - 1);
    }
    if (decimals < 0) {
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    } else {
        // The cap of 15 keeps the text within the buffer: a float has at most 39 digits before the
        // point, so with sign and point it takes 56 characters.
        std::snprintf(text, sizeof text, "%.*f", decimals > 15 ? 15 : decimals,
                      static_cast<double>(value));
    }
    return text + unit;
}

}  // namespace CrossPromotion
