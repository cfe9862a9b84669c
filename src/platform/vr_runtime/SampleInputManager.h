#pragma once
// The runtime's sample input manager; its object holds the viewer's hints,
// so scenes switch both the component and its object.
#include "platform/vr_runtime/VRRuntimeComponent.h"

namespace platform {

class SampleInputManager final : public VRRuntimeComponent {};

}  // namespace platform
