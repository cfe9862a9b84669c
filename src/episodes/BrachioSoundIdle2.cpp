#include "episodes/BrachioSoundIdle2.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(BrachioSoundIdle2, field("BrachioIdle2", &BrachioSoundIdle2::BrachioIdle2));

void BrachioSoundIdle2::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, BrachioIdle2);
}
