#include "episodes/PterodaktylPark.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(PterodaktylPark,
                    field("PterodaktylSoundIdle3", &PterodaktylPark::PterodaktylSoundIdle3));

void PterodaktylPark::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimatedOrLog(animator, PterodaktylSoundIdle3,
                                          "Audio Source Not Found");
}
