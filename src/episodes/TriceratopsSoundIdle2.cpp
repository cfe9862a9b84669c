#include "episodes/TriceratopsSoundIdle2.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsSoundIdle2,
                    field("TriceSoundIdle2", &TriceratopsSoundIdle2::TriceSoundIdle2));

void TriceratopsSoundIdle2::OnEntered(platform::Animator& animator, const platform::StateInfo&,
                                      int) {
    episodes::detail::PlayOnAnimated(animator, TriceSoundIdle2);
}
