#include "episodes/TriceratopsYoungSoundIdle2.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsYoungSoundIdle2,
                    field("TriceSoundYoungIdle2",
                          &TriceratopsYoungSoundIdle2::TriceSoundYoungIdle2));

void TriceratopsYoungSoundIdle2::OnEntered(platform::Animator& animator, const platform::StateInfo&,
                                           int) {
    episodes::detail::PlayOnAnimated(animator, TriceSoundYoungIdle2);
}
