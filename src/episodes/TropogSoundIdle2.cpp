/*
 * Registers the hook and exposes its clip field under the field's own name.
 */
#include "episodes/TropogSoundIdle2.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TropogSoundIdle2, field("TropogSound", &TropogSoundIdle2::TropogSound));
