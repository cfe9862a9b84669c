#include "episodes/PteranodonFlySound.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(PteranodonFlySound,
                    field("PteranodonSound", &PteranodonFlySound::PteranodonSound));

void PteranodonFlySound::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, PteranodonSound);
}
