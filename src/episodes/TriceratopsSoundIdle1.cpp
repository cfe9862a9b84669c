/*
 * Registers the hook with its clip field; the base class does the playing.
 */
#include "episodes/TriceratopsSoundIdle1.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsSoundIdle1,
                    field("TriceSoundIdle1", &TriceratopsSoundIdle1::TriceSoundIdle1));
