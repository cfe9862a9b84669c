#pragma once
// A moment of a keyframe clip or of an animator state at which a script
// method of the animated object is called by name.
#include <string>

#include "platform/core/MethodArg.h"

namespace platform {

struct AnimationEvent {
    float time = 0.0f;  // seconds from the start of the clip or state
    std::string method;
    MethodArg arg;
};

}  // namespace platform
