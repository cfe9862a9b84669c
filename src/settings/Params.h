#pragma once
// One game of the remote more-games list: the panel button it belongs to and
// the store identifiers of the game.
#include <string>

#include "platform/io/Json.h"

namespace zentik {

struct Params {
    // False hides the matching button.
    bool isEnabled = false;
    // Name of the button's scene object in the panel.
    std::string objName;
    // Android package identifier of the game.
    std::string bundleGoogle;
    // Identifiers on the other phone platform; nothing in the game reads them.
    std::string bundleIos;
    std::string idIos;

    // bundleGoogle.
    std::string GetIdentifier() const { return bundleGoogle; }
    // The game's store page, with this application as the referrer.
    std::string GetDownloadUrl() const;
};

DP_JSON_RECORD(Params, isEnabled, objName, bundleGoogle, bundleIos, idIos)

}  // namespace zentik
