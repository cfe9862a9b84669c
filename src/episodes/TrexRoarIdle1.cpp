/*
 * Registers the hook with its clip field; the base class does the playing.
 */
#include "episodes/TrexRoarIdle1.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexRoarIdle1, field("TrexRoarforIdle1", &TrexRoarIdle1::TrexRoarforIdle1));
