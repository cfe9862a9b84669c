/*
 * Registers the hook with its clip field; the base class plays it, or logs when there is no
 * source.
 */
#include "episodes/TriceratopsYoungSoundIdle3.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsYoungSoundIdle3,
                    field("TriceSoundYoungIdle3",
                          &TriceratopsYoungSoundIdle3::TriceSoundYoungIdle3));
