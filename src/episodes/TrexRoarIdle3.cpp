/*
 * Registers the hook with its clip field; the base class does the playing.
 */
#include "episodes/TrexRoarIdle3.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexRoarIdle3, field("TrexRoarforIdle3", &TrexRoarIdle3::TrexRoarforIdle3));
