/*
 * Registers the hook and, when its state is left, sets both walking speed and turn rate to zero.
 */
#include "episodes/SpinosaurStopWalkPark.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(SpinosaurStopWalkPark);

void SpinosaurStopWalkPark::OnLeft(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::SetWalk(animator, 0.0f, 0.0f);
}
