/*
 * Advances the shared progress bar once per frame, then clears it before invoking the event.
 */
#include "vr/detail/FrameDwell.h"

#include "vr/VRProgressBar.h"

namespace vr::detail {

platform::Routine FrameDwell(const platform::SceneEvent& fire) {
    constexpr int kSteps = 100;
    int counter = 1;
    // A routine stopped early leaves the bar as it stands; whoever stops it clears it.
    VRProgressBar::SetProgressBar(static_cast<float>(counter));
    for (;;) {
        co_await platform::NextFrame();
        ++counter;
        if (counter < kSteps) {
            VRProgressBar::SetProgressBar(static_cast<float>(counter));
        } else {
            VRProgressBar::SetProgressBar(0.0f);
            fire.Invoke();
            co_return;
        }
    }
}

}  // namespace vr::detail
