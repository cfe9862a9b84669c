/*
 * Zeroes the walking speed before fetching the audio source, so a missing source still leaves the
 * walk stopped.
 */
#include "episodes/DinoStopWalk.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(DinoStopWalk);

void DinoStopWalk::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::WalkOf(animator).speed = 0.0f;
    episodes::detail::SourceOf(animator).Play();
}
