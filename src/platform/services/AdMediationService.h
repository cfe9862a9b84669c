#pragma once
// The advertising mediation service: initialised once with the maker's
// application key and the ad units the game uses, it loads and shows
// full-screen interstitials and one banner, and tells the game what happened
// through the notifications below.
//
// Threads: the notifications may be raised on the service's worker thread
// (the local simulation always does so); listeners hand their work to the
// game thread. The operations may be called from any thread.
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ServiceEvent.h"

namespace platform::services {

enum class AdUnit { Interstitial, Banner, RewardedVideo };

// Where the banner is placed on the screen.
enum class BannerPosition { Top = 1, Bottom = 2 };

// Why a load failed; `code` is the number the game reports to analytics.
struct AdError {
    int code = 0;
    std::string message;

    // No advertisement was available for the request.
    static constexpr int kNoFill = 1;
    // The service was asked to load before it was initialised.
    static constexpr int kNotInitialized = 2;
    // The unit was not among those the service was initialised with.
    static constexpr int kUnitNotInitialized = 3;
};

// "interstitial", "banner" or "rewarded_video".
const char* AdUnitName(AdUnit unit);
// "top" or "bottom".
const char* BannerPositionName(BannerPosition position);

class AdMediationService {
  public:
    virtual ~AdMediationService() = default;

    // Starts the service with the maker's key and the units to serve. The key
    // is never logged or traced.
    virtual void Init(std::string_view applicationKey, const std::vector<AdUnit>& units) = 0;

    // Asks for an interstitial; InterstitialLoadFailed tells when none comes.
    virtual void LoadInterstitial() = 0;
    // True while a loaded interstitial waits to be shown.
    virtual bool IsInterstitialReady() const = 0;
    // Shows the ready interstitial; `placement` names the place in the game
    // that asked (the trace's "source"). Without a ready one nothing happens.
    virtual void ShowInterstitial(std::string_view placement) = 0;

    // Asks for a banner of the standard size at `position`.
    virtual void LoadBanner(BannerPosition position) = 0;
    // Shows the loaded banner.
    virtual void DisplayBanner() = 0;
    // Hides the banner (it stays loaded).
    virtual void HideBanner() = 0;

    // Tells the service that the application went to the background (true) or came back.
    virtual void SetPaused(bool paused) = 0;
    // Switches the adapters' debug output on or off.
    virtual void SetAdaptersDebug(bool enabled) = 0;
    // Checks the service's integration; the findings go to the log.
    virtual void ValidateIntegration() = 0;

    // Moves the service's own clock by `seconds` of unscaled game time. The
    // runner calls it every frame; a phone's service runs on its own clock and
    // ignores it.
    virtual void Tick(double seconds) { (void)seconds; }

    // A full-screen interstitial covers the game.
    ServiceEvent<> InterstitialOpened;
    // The interstitial has been dismissed and the game is visible again.
    ServiceEvent<> InterstitialClosed;
    // The interstitial was shown successfully (after InterstitialOpened).
    ServiceEvent<> InterstitialShown;
    // An interstitial request brought no advertisement.
    ServiceEvent<const AdError&> InterstitialLoadFailed;
    // A banner has been loaded; it is hidden until DisplayBanner.
    ServiceEvent<> BannerLoaded;
    // A banner request brought no banner.
    ServiceEvent<const AdError&> BannerLoadFailed;
    // A rewarded video covers the game.
    ServiceEvent<> RewardedVideoOpened;
    // The rewarded video has been dismissed.
    ServiceEvent<> RewardedVideoClosed;
};

}  // namespace platform::services
