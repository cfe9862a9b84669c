#include "episodes/TrexRoarStrong.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexRoarStrong, field("TrexRoar", &TrexRoarStrong::TrexRoar));

void TrexRoarStrong::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, TrexRoar);
}
