/*
 * Makes the button usable on entry; leaving the state does not undo this.
 */
#include "menu/ShowBack.h"

#include "menu/detail/MenuControls.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(ShowBack);

void ShowBack::OnEntered(platform::Animator&, const platform::StateInfo&, int) {
    menu::detail::SetBackButtonUsable(true);
}
