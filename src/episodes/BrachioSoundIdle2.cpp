/*
 * Registers the hook and its clip field for controller data.
 */
#include "episodes/BrachioSoundIdle2.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(BrachioSoundIdle2, field("BrachioIdle2", &BrachioSoundIdle2::BrachioIdle2));
