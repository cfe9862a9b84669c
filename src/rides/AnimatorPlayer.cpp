/*
 * Registers the script by name, with no fields to fill.
 */
#include "rides/AnimatorPlayer.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(AnimatorPlayer);
