/*
 * Registers the hook and, when its state is left, gets the animal walking through the shared
 * SetWalk helper.
 */
#include "episodes/SpinosaurStartWalkPark.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(SpinosaurStartWalkPark);

void SpinosaurStartWalkPark::OnLeft(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::SetWalk(animator, 2.0f, 1.0f);
}
