/*
 * Registers the component; enabling and tracing come from its base.
 */
#include "platform/vr_runtime/VRHeadset.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(VRHeadset);

}  // namespace platform
