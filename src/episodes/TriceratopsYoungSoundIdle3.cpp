#include "episodes/TriceratopsYoungSoundIdle3.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsYoungSoundIdle3,
                    field("TriceSoundYoungIdle3",
                          &TriceratopsYoungSoundIdle3::TriceSoundYoungIdle3));

void TriceratopsYoungSoundIdle3::OnEntered(platform::Animator& animator, const platform::StateInfo&,
                                           int) {
    episodes::detail::PlayOnAnimatedOrLog(animator, TriceSoundYoungIdle3, "Audio Source Not Found");
}
