#pragma once
// The social networks that have a button in the menu.
#include "platform/core/EnumNames.h"

namespace zentik {

enum class SocialType { Instagram = 0, Facebook = 1, Twitter = 2 };

}  // namespace zentik

DP_ENUM_NAMES(zentik::SocialType, Instagram, Facebook, Twitter)
