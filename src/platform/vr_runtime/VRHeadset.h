#pragma once
// The runtime's headset component: the viewer's head-tracking features.
// It carries no settings of its own; scenes switch it with the VR mode.
#include "platform/vr_runtime/VRRuntimeComponent.h"

namespace platform {

class VRHeadset final : public VRRuntimeComponent {};

}  // namespace platform
