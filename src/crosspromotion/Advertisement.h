#pragma once
// One entry of a game's list of games to advertise: the advertised game's `Name`.
#include <string>

#include "crosspromotion/Format.h"
#include "platform/io/Json.h"

namespace CrossPromotion {

struct Advertisement {
    Format format = Format::Icon;
    std::string gameName;
};
DP_JSON_RECORD(Advertisement, format, gameName)

}  // namespace CrossPromotion
