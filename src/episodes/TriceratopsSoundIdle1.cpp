#include "episodes/TriceratopsSoundIdle1.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsSoundIdle1,
                    field("TriceSoundIdle1", &TriceratopsSoundIdle1::TriceSoundIdle1));

void TriceratopsSoundIdle1::OnEntered(platform::Animator& animator, const platform::StateInfo&,
                                      int) {
    episodes::detail::PlayOnAnimated(animator, TriceSoundIdle1);
}
