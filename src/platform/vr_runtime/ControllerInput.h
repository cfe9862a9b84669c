#pragma once
// The runtime's controller-input component (a hand-held controller; the
// phone viewer has only its button, which the gaze pointer presses).
#include "platform/vr_runtime/VRRuntimeComponent.h"

namespace platform {

class ControllerInput final : public VRRuntimeComponent {};

}  // namespace platform
