/*
 * Registers the component by type, with no scene fields.
 */
#include "platform/vr_runtime/SampleSceneManager.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(SampleSceneManager);

}  // namespace platform
