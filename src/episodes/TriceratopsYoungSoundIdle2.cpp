/*
 * Registers the hook with its clip field; the base class does the playing.
 */
#include "episodes/TriceratopsYoungSoundIdle2.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsYoungSoundIdle2,
                    field("TriceSoundYoungIdle2",
                          &TriceratopsYoungSoundIdle2::TriceSoundYoungIdle2));
