#include "episodes/BrachioSoundIdle1.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(BrachioSoundIdle1, field("BrachioIdle1", &BrachioSoundIdle1::BrachioIdle1));

void BrachioSoundIdle1::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, BrachioIdle1);
}
