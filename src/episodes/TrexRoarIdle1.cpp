#include "episodes/TrexRoarIdle1.h"

#include "episodes/detail/AnimatedObject.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexRoarIdle1, field("TrexRoarforIdle1", &TrexRoarIdle1::TrexRoarforIdle1));

void TrexRoarIdle1::OnEntered(platform::Animator& animator, const platform::StateInfo&, int) {
    episodes::detail::PlayOnAnimated(animator, TrexRoarforIdle1);
}
