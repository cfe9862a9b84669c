/*
 * Registers the hook's clip field; the playing itself comes from the PlayClipOnEnter base.
 */
#include "episodes/StegosaurSoundIdle.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(StegosaurSoundIdle,
                    field("StegosaurSound", &StegosaurSoundIdle::StegosaurSound));
