/*
 * Stands in for an advertising service in tests by turning commands into lines of text that a test
 * reads back. Commands go through Record, while the readiness query leaves no line; Init and
 * ShowInterstitial also change the stored key or the readiness flag. One mutex guards the lines,
 * the flag and the key. A std::mutex must not be locked twice by one thread, so Record is called
 * only after the caller's own lock has ended.
 */
#include "platform/services/testing/FakeAdMediationService.h"

#include "platform/services/testing/RunOnOtherThread.h"

namespace platform::services::testing {

void FakeAdMediationService::SetInterstitialReady(bool ready) {
    std::lock_guard lock(mutex_);
    ready_ = ready;
}

std::vector<std::string> FakeAdMediationService::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakeAdMediationService::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::string FakeAdMediationService::ApplicationKey() const {
    std::lock_guard lock(mutex_);
    return key_;
}

// No lock is held here, so a handler run by `raise` may call back into this object.
void FakeAdMediationService::RaiseOnOtherThread(const std::function<void()>& raise) {
    platform::services::testing::RunOnOtherThread(raise);
}

void FakeAdMediationService::Record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

void FakeAdMediationService::Init(std::string_view applicationKey,
                                  const std::vector<AdUnit>& units) {
    std::string names;
    for (AdUnit unit : units) {
        // The comma goes before every name but the first: two units give "a,b", and an empty list
        // gives "Init()".
        names += (names.empty() ? "" : ",") + std::string(AdUnitName(unit));
    }
    {
        std::lock_guard lock(mutex_);
        key_ = std::string(applicationKey);
    }
    Record("Init(" + names + ")");
}

void FakeAdMediationService::LoadInterstitial() {
    Record("LoadInterstitial");
}

bool FakeAdMediationService::IsInterstitialReady() const {
    std::lock_guard lock(mutex_);
    return ready_;
}

void FakeAdMediationService::ShowInterstitial(std::string_view placement) {
    {
        // This scope ends before Record, which takes the same mutex; one lock over both would
        // deadlock.
        std::lock_guard lock(mutex_);
        ready_ = false;
    }
    Record("ShowInterstitial(" + std::string(placement) + ")");
}

void FakeAdMediationService::LoadBanner(BannerPosition position) {
    Record(std::string("LoadBanner(") + BannerPositionName(position) + ")");
}

void FakeAdMediationService::DisplayBanner() {
    Record("DisplayBanner");
}

void FakeAdMediationService::HideBanner() {
    Record("HideBanner");
}

void FakeAdMediationService::SetPaused(bool paused) {
    Record(std::string("SetPaused(") + (paused ? "true" : "false") + ")");
}

void FakeAdMediationService::SetAdaptersDebug(bool enabled) {
    Record(std::string("SetAdaptersDebug(") + (enabled ? "true" : "false") + ")");
}

void FakeAdMediationService::ValidateIntegration() {
    Record("ValidateIntegration");
}

}  // namespace platform::services::testing
