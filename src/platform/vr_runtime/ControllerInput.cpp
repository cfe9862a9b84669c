/*
 * Registers the component without fields, as it adds no settings.
 */
#include "platform/vr_runtime/ControllerInput.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(ControllerInput);

}  // namespace platform
