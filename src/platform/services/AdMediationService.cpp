/*
 * Turns the advertising enums into the fixed lower-case words used in logs and traces; a value
 * outside AdUnit gives "unknown", and any position but Bottom "top".
 */
#include "platform/services/AdMediationService.h"

namespace platform::services {

const char* AdUnitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::Interstitial:
            return "interstitial";
        case AdUnit::Banner:
            return "banner";
        case AdUnit::RewardedVideo:
            return "rewarded_video";
    }
    return "unknown";
}

const char* BannerPositionName(BannerPosition position) {
    return position == BannerPosition::Bottom ? "bottom" : "top";
}

}  // namespace platform::services
