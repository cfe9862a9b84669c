#include "episodes/TropogSoundIdle2.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TropogSoundIdle2, field("TropogSound", &TropogSoundIdle2::TropogSound));

void TropogSoundIdle2::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, TropogSound);
}
