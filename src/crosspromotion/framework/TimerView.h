#pragma once
// A step timer: every `duration` seconds while `active` it sends "@timer.step";
// after `count` steps also "@timer.complete", and stops.
#include <cstdint>

#include "crosspromotion/framework/NotificationView.h"

namespace CrossPromotion {

class TimerView : public NotificationView<> {
  public:
    // Count scaled game time (else unscaled).
    bool scale = true;
    bool active = true;
    // Seconds per step.
    float duration = 0.0f;
    // Steps until complete.
    std::int32_t count = 0;
    // Seconds into the current step.
    float elapsed = 0.0f;
    // Steps done.
    std::int32_t step = 0;

    // Counts from the start again (keeps `active`).
    void Restart();
    void Play();
    // Inactive and back at the start.
    void Stop();

    void OnUpdate() override;
};

}  // namespace CrossPromotion
