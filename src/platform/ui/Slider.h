#pragma once
// A value between a minimum and a maximum (whole numbers when asked).
#include "platform/ui/ValueControl.h"

namespace platform {

class Slider : public ValueControl {
  public:
    // The value as 0 to 1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    // Sets the range and clamps the value into it (notifying if it moved).
    void SetRange(float minValue, float maxValue);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);

  protected:
    float Fit(float value) const override;

  private:
    template <class>
    friend struct detail::UIFields;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
};

}  // namespace platform
