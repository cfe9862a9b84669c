#pragma once
// The runtime's sample scene manager.
#include "platform/vr_runtime/VRRuntimeComponent.h"

namespace platform {

class SampleSceneManager final : public VRRuntimeComponent {};

}  // namespace platform
