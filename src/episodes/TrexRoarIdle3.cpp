#include "episodes/TrexRoarIdle3.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexRoarIdle3, field("TrexRoarforIdle3", &TrexRoarIdle3::TrexRoarforIdle3));

void TrexRoarIdle3::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, TrexRoarforIdle3);
}
