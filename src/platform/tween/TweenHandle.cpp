/*
 * Forwards handle calls to the current TweenSystem; without one, nothing counts as running and
 * Stop does nothing.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/tween/detail/TweenSystem.h"

namespace platform {

bool TweenHandle::IsRunning() const {
    TweenSystem* system = TweenSystem::Find();
    return system && system->IsRunning(*this);
}

void TweenHandle::Stop() const {
    if (TweenSystem* system = TweenSystem::Find()) {
        system->Stop(*this);
    }
}

}  // namespace platform
