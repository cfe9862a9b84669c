/*
 * Copies the hook's speed into the object's WalkForward on entry; the value stays after the state
 * is left.
 */
#include "episodes/DinoStartWalk.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(DinoStartWalk, field("speed", &DinoStartWalk::speed));

void DinoStartWalk::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::WalkOf(animator).speed = speed;
}
