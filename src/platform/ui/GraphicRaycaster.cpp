/*
 * Registers the raycaster as a component without fields of its own.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(GraphicRaycaster);

}  // namespace platform
