#pragma once
// The advertising mediation service of this machine: a simulated network.
// Loads complete after a set delay and bring an advertisement at a set fill
// rate, decided by a seeded generator so that runs are reproducible; a shown
// interstitial opens, is shown, and closes after a set time. No advertisement
// is ever requested from the outside world.
//
// Time is the service's own clock, moved by Tick (seconds of unscaled game
// time, from the runner's frame loop), so delays follow the game however fast
// it runs; without Tick nothing completes. While paused the clock stands still.
//
// Tick applies what has come due (state and trace), then raises the
// notifications, all on the calling thread: the simulation is local work, so
// the game sees it at a frame its clock fixes and never waits for another
// thread. A Tick with nothing due takes no lock.
//
// Trace events, all emitted here: "ad.interstitial.load" {state: "requested" |
// "ready" | "failed", code}, "ad.interstitial.show" {source: the placement},
// "ad.interstitial.close", "ad.banner.load" {state, position, code},
// "ad.banner.display" {loaded}, "ad.banner.hide" {loaded}. The rewarded-video
// notifications are never raised: nothing here requests a rewarded video.
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "platform/services/AdMediationService.h"
#include "platform/services/Settings.h"

namespace platform::services {

struct LocalAdMediationOptions {
    // Seconds from a load request to its outcome.
    double interstitialLoadSeconds = 2;
    double bannerLoadSeconds = 1;
    // Seconds a shown interstitial stays open.
    double interstitialShowSeconds = 5;
    // Share of requests that bring an advertisement, 0 to 1.
    double fillRate = 1;
    // Seeds the fill decisions.
    std::uint32_t seed = 1;

    // From the settings ads.*; throws SettingsError when a value is out of range.
    static LocalAdMediationOptions FromSettings(const Settings& settings);
};

class LocalAdMediationService : public AdMediationService {
  public:
    explicit LocalAdMediationService(LocalAdMediationOptions options);
    // Drops whatever has not come due.
    ~LocalAdMediationService() override;

    void Init(std::string_view applicationKey, const std::vector<AdUnit>& units) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial(std::string_view placement) override;
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void SetPaused(bool paused) override;
    void SetAdaptersDebug(bool enabled) override;
    void ValidateIntegration() override;
    void Tick(double seconds) override;

    // Seconds of the service's clock since it was made.
    double Now() const;
    // True while the banner is loaded and on screen.
    bool IsBannerVisible() const;

  private:
    enum class LoadState { Idle, Loading, Ready };
    struct Due {
        // State change and trace; on the thread that calls Tick.
        std::function<void()> apply;
        // Notifications; after every apply of the same Tick, on the same thread.
        std::function<void()> notify;
    };

    void ScheduleLocked(double delay, Due due);
    // Publishes when the earliest scheduled item comes due, for Tick's lock-free test.
    void NoteNextDueLocked();
    bool FillLocked();
    // Checks that `unit` may load; otherwise schedules its failure and returns false.
    bool CanLoadLocked(AdUnit unit, ServiceEvent<const AdError&>& failed,
                       std::function<void(const AdError&)> onFailure);
    void DebugLocked(const std::string& text) const;

    LocalAdMediationOptions options_;
    mutable std::mutex mutex_;
    // Written by Tick only; read under the lock too.
    std::atomic<double> now_{0};
    std::atomic<bool> paused_{false};
    std::atomic<double> nextDue_{std::numeric_limits<double>::infinity()};
    bool initialized_ = false;
    bool keyWellFormed_ = false;
    bool adaptersDebug_ = false;
    std::vector<AdUnit> units_;
    LoadState interstitial_ = LoadState::Idle;
    bool showing_ = false;
    LoadState banner_ = LoadState::Idle;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    bool bannerVisible_ = false;
    std::mt19937 fill_;
    std::uint64_t sequence_ = 0;
    std::multimap<std::pair<double, std::uint64_t>, Due> schedule_;
};

}  // namespace platform::services
