#pragma once
// An advertising service for tests: it records each call as a line
// ("Init(interstitial,banner)", "LoadInterstitial", "ShowInterstitial(Exit)",
// "LoadBanner(top)", "DisplayBanner", "HideBanner", "SetPaused(true)",
// "SetAdaptersDebug(true)", "ValidateIntegration"), answers readiness as the
// test sets it, and raises notifications only when the test says so, on
// another thread with RaiseOnOtherThread.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/services/AdMediationService.h"

namespace platform::services::testing {

class FakeAdMediationService : public AdMediationService {
  public:
    // Whether an interstitial is ready; ShowInterstitial of a ready one clears it.
    void SetInterstitialReady(bool ready);
    std::vector<std::string> Calls() const;
    void ClearCalls();
    // The key given to Init, for tests that check it was passed on.
    std::string ApplicationKey() const;
    // Runs `raise` (for example [&] { fake.InterstitialClosed.Raise(); }) on
    // another thread and waits for it.
    void RaiseOnOtherThread(const std::function<void()>& raise);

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

  private:
    void Record(std::string call);

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    bool ready_ = false;
    std::string key_;
};

}  // namespace platform::services::testing
