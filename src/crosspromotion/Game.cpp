/*
 * Builds a game's Android store link, or an empty string when either package identifier fails the
 * check.
 */
#include "crosspromotion/Game.h"

#include "platform/io/LinkPolicy.h"
#include "platform/services/Services.h"

namespace CrossPromotion {

std::string Game::GetDownloadUrl() const {
    const std::string self = platform::services::Services::Device().PackageIdentifier();
    if (!platform::io::IsPackageIdentifier(PlayStoreBundle) ||
        !platform::io::IsPackageIdentifier(self)) {
        return {};
    }
    // %3D and %26 are an escaped "=" and "&", which keeps utm_source and utm_medium inside the one
    // referrer parameter.
    return "market://details?id=" + PlayStoreBundle + "&referrer=utm_source%3D" + self +
           "%26utm_medium%3Dcrosspromotion";
}

}  // namespace CrossPromotion
