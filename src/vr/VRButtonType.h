#pragma once
// What a ride board's button does.
#include <cstdint>

#include "platform/core/EnumNames.h"

enum class VRButtonType : std::int32_t { StartInCoasters = 0, Restart = 1, Menu = 2 };

DP_ENUM_NAMES(VRButtonType, StartInCoasters, Restart, Menu)
