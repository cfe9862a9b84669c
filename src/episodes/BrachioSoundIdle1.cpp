/*
 * Registers the hook with its clip field for controller data.
 */
#include "episodes/BrachioSoundIdle1.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(BrachioSoundIdle1, field("BrachioIdle1", &BrachioSoundIdle1::BrachioIdle1));
