#pragma once
// The place in the game that asks for an interstitial; its name ends the
// analytics event "inter_show_source_<name>".
#include <cstdint>

#include "platform/core/EnumNames.h"

enum class InterstitialSource : std::int32_t { Loading = 0, Exit = 1, Restart = 2 };

DP_ENUM_NAMES(InterstitialSource, Loading, Exit, Restart)
