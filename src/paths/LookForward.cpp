/*
 * Makes the type and its three fields known to the registry, and defines no behaviour.
 */
#include "paths/LookForward.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(LookForward, field("reference", &LookForward::reference),
                field("RotationSpeed", &LookForward::RotationSpeed),
                field("_lookRotation", &LookForward::_lookRotation));
