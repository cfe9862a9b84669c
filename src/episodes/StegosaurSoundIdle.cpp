#include "episodes/StegosaurSoundIdle.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(StegosaurSoundIdle,
                    field("StegosaurSound", &StegosaurSoundIdle::StegosaurSound));

void StegosaurSoundIdle::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, StegosaurSound);
}
