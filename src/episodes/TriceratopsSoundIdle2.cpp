/*
 * Registers the hook and exposes its clip field under the field's own name.
 */
#include "episodes/TriceratopsSoundIdle2.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(TriceratopsSoundIdle2,
                    field("TriceSoundIdle2", &TriceratopsSoundIdle2::TriceSoundIdle2));
