#pragma once
// The runtime's desktop emulator: in a desktop window it lets the mouse
// turn the head. Headless runs take the head pose from the input script.
#include "platform/vr_runtime/VRRuntimeComponent.h"

namespace platform {

class DesktopEmulator final : public VRRuntimeComponent {};

}  // namespace platform
