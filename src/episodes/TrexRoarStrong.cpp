/*
 * Registers the hook with its clip field; the base class does the playing.
 */
#include "episodes/TrexRoarStrong.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TrexRoarStrong, field("TrexRoar", &TrexRoarStrong::TrexRoar));
