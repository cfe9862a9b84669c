#include "crosspromotion/Game.h"

#include <cctype>

#include "platform/services/Services.h"

namespace CrossPromotion {

bool IsPackageIdentifier(const std::string& text) {
    int parts = 0;
    bool atStart = true;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (atStart) {
                return false;
            }
            atStart = true;
            continue;
        }
        if (atStart) {
            if (!std::isalpha(u)) {
                return false;
            }
            atStart = false;
            ++parts;
        } else if (!std::isalnum(u) && c != '_') {
            return false;
        }
    }
    return !atStart && parts >= 2;
}

std::string Game::GetDownloadUrl() const {
    const std::string self = platform::services::Services::Device().PackageIdentifier();
    if (!IsPackageIdentifier(PlayStoreBundle) || !IsPackageIdentifier(self)) {
        return {};
    }
    return "market://details?id=" + PlayStoreBundle + "&referrer=utm_source%3D" + self +
           "%26utm_medium%3Dcrosspromotion";
}

}  // namespace CrossPromotion
