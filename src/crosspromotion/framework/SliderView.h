#pragma once
// A button view on a slider: sends "@change" on each change of its value and
// shows the value in a label below, written with `format` and then `unit`.
//
// `format` is a number format: "" for the shortest form, "F<n>" / "N<n>" /
// "0.00"-style patterns for a fixed number of decimals (the count of digits
// after the point).
#include <string>

#include "crosspromotion/framework/ButtonView.h"
#include "crosspromotion/framework/detail/ChangeSubscription.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace CrossPromotion {

class SliderView : public ButtonView<> {
  public:
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::Text> field;
    std::string unit;
    std::string format;

    // Called after each change with the slider's new value.
    virtual void OnChange(float value);
    // `value` as the label shows it ("0.50 m").
    std::string FormatValue(float value) const;

    void OnCreate() override;
    void OnDestroy() override;

  private:
    void ShowValue();
    detail::ChangeSubscription<platform::Slider> subscription_;
};

}  // namespace CrossPromotion
