#pragma once
// How a keyframe clip behaves past its end.
#include "platform/core/EnumNames.h"

namespace platform {

enum class WrapMode {
    Once,          // plays to the end, holds the last pose and stops
    Loop,          // starts over from the beginning
    PingPong,      // plays back to the beginning, then forward again
    ClampForever,  // holds the last pose and keeps playing
};

}  // namespace platform

DP_ENUM_NAMES(platform::WrapMode, Once, Loop, PingPong, ClampForever)
