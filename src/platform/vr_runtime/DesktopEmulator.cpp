/*
 * Registers the emulator by type alone; its behaviour is inherited.
 */
#include "platform/vr_runtime/DesktopEmulator.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(DesktopEmulator);

}  // namespace platform
