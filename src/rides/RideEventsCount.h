#pragma once
// Which of a ride's events a track marker starts.
#include "platform/core/EnumNames.h"

enum class RideEventsCount : int { firstEvent = 0, secondEvent = 1, thirdEvent = 2 };

DP_ENUM_NAMES(RideEventsCount, firstEvent, secondEvent, thirdEvent)
