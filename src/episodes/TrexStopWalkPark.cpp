/*
 * Leaving the state halts the animated object by zeroing its walk speed and turn rate; a missing
 * WalkForward throws.
 */
#include "episodes/TrexStopWalkPark.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexStopWalkPark);

void TrexStopWalkPark::OnLeft(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::SetWalk(animator, 0.0f, 0.0f);
}
