/*
 * Builds the store link for a promoted game.
 */
#include "settings/Params.h"

#include "platform/services/Services.h"

namespace zentik {

std::string Params::GetDownloadUrl() const {
    // %3D and %26 are an encoded = and &, which keep both utm fields inside the single referrer
    // parameter.
    return "market://details?id=" + bundleGoogle + "&referrer=utm_source%3D" +
           platform::services::Services::Device().PackageIdentifier() + "%26utm_medium%3Dmoregames";
}

}  // namespace zentik
