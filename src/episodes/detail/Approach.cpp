/*
 * Eases an object toward a fixed point as a coroutine, one step per frame.
 */
#include "episodes/detail/Approach.h"

#include <algorithm>

#include "platform/core/Time.h"

using namespace platform;

namespace episodes::detail {

Routine Approach(SceneObject& self, glm::vec3 target, float rate, float limit, bool& busy) {
    busy = true;
    float t = 0.0f;
    while (t < limit) {
        t += rate * Time::Delta();
        // Mixing from the current position compounds the steps: shares of 0.5 and then 1.0 leave
        // half the distance, then none.
        self.SetPosition(glm::mix(self.Position(), target, std::min(t, 1.0f)));
        co_await NextFrame();
    }
    busy = false;
}

}  // namespace episodes::detail
