/*
 * Switches the back button off on entry; leaving the state does not undo this here.
 */
#include "menu/HideBack.h"

#include "menu/detail/MenuControls.h"
#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(HideBack);

void HideBack::OnEntered(platform::Animator&, const platform::StateInfo&, int) {
    menu::detail::SetBackButtonUsable(false);
}
