#include "episodes/TriceratopsOldSound.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsOldSound,
                    field("TriceSoundOld", &TriceratopsOldSound::TriceSoundOld));

void TriceratopsOldSound::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, TriceSoundOld);
}
