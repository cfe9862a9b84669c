/*
 * Registers the state hook and makes its clip a settable field.
 */
#include "episodes/SpinosaurEatSound.h"

#include "platform/animation/StateHookRegistration.h"

REGISTER_STATE_HOOK(SpinosaurEatSound, field("SpinosaurSound", &SpinosaurEatSound::SpinosaurSound));
