#pragma once
// How an advertised game is meant to be shown; read from the catalogue, not acted on.
#include "platform/io/Json.h"

namespace CrossPromotion {

enum class Format { Icon = 0, Interstitial = 1, Banner = 2, LargeBanner = 3 };
DP_JSON_ENUM(Format, Icon, Interstitial, Banner, LargeBanner)

}  // namespace CrossPromotion
