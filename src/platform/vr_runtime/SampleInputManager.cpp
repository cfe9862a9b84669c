/*
 * Registers the component with no fields of its own.
 */
#include "platform/vr_runtime/SampleInputManager.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(SampleInputManager);

}  // namespace platform
