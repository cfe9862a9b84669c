#include "crosspromotion/framework/TimerView.h"

#include "crosspromotion/framework/detail/Register.h"
#include "platform/core/Time.h"

namespace CrossPromotion {

CP_REGISTER(TimerView, "TimerView", base<NotificationView<>>(), field("scale", &TimerView::scale),
            field("active", &TimerView::active), field("duration", &TimerView::duration),
            field("count", &TimerView::count), method("Restart", &TimerView::Restart),
            method("Play", &TimerView::Play), method("Stop", &TimerView::Stop));

void TimerView::Restart() {
    elapsed = 0.0f;
    step = 0;
}

void TimerView::Play() {
    active = true;
}

void TimerView::Stop() {
    active = false;
    elapsed = 0.0f;
    step = 0;
}

void TimerView::OnUpdate() {
    if (!active) {
        return;
    }
    elapsed += scale ? platform::Time::Delta() : platform::Time::UnscaledDelta();
    // Frame times summed in float fall short of a whole duration by rounding
    // (120 frames of 1/60 s make 1.9999998 s); a tenth of a millisecond of
    // slack keeps the steps on the frame where their time has come.
    if (elapsed + 1e-4f < duration) {
        return;
    }
    elapsed = 0.0f;
    ++step;
    Send("@timer.step");
    if (step >= count) {
        Send("@timer.complete");
        active = false;
    }
}

}  // namespace CrossPromotion
