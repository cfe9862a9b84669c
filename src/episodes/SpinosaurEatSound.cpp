#include "episodes/SpinosaurEatSound.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(SpinosaurEatSound, field("SpinosaurSound", &SpinosaurEatSound::SpinosaurSound));

void SpinosaurEatSound::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, SpinosaurSound);
}
