#pragma once
// A scroll position from 0 to 1 with a handle `size` (0 to 1, the visible
// share) and, when `numberOfSteps` is above 1, that many evenly spaced
// positions.
#include "platform/ui/ValueControl.h"

namespace platform {

class ScrollBar : public ValueControl {
  public:
    float Size() const { return size_; }
    void SetSize(float size);
    int NumberOfSteps() const { return numberOfSteps_; }
    // Sets the steps and moves the value to the nearest one (notifying if it moved).
    void SetNumberOfSteps(int steps);

  protected:
    float Fit(float value) const override;
    void OnEnable() override;

  private:
    template <class>
    friend struct detail::UIFields;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
};

}  // namespace platform
