/*
 * Registers the state hook and makes its clip a settable field.
 */
#include "episodes/PteranodonFlySound.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(PteranodonFlySound,
                    field("PteranodonSound", &PteranodonFlySound::PteranodonSound));
