/*
 * Registers the hook with its sound field for controller data.
 */
#include "episodes/ParasaurIdleSound.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(ParasaurIdleSound, field("ParasaurSound", &ParasaurIdleSound::ParasaurSound));
