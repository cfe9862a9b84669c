/*
 * Registers the state hook and makes its clip a settable field.
 */
#include "episodes/PterodaktylPark.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(PterodaktylPark,
                    field("PterodaktylSoundIdle3", &PterodaktylPark::PterodaktylSoundIdle3));
