/*
 * Leaving the state sets the animated object walking at speed 2 with turn rate 1; a missing
 * WalkForward throws.
 */
#include "episodes/TrexStartWalkPark.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexStartWalkPark);

void TrexStartWalkPark::OnLeft(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::SetWalk(animator, 2.0f, 1.0f);
}
