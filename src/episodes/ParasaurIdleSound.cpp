#include "episodes/ParasaurIdleSound.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(ParasaurIdleSound, field("ParasaurSound", &ParasaurIdleSound::ParasaurSound));

void ParasaurIdleSound::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, ParasaurSound);
}
