/*
 * Registers the hook with its clip field; the base class does the playing.
 */
#include "episodes/TriceratopsOldSound.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsOldSound,
                    field("TriceSoundOld", &TriceratopsOldSound::TriceSoundOld));
