#pragma once
// A remote configuration service for tests of game code. The test sets what
// the "remote" holds and how the next tasks end; completions wait until the
// test calls RunPendingCompletions(), which delivers them on another thread
// (or at once on another thread when deliverAtOnce is set).
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/services/RemoteConfigService.h"

namespace platform::services::testing {

class FakeRemoteConfigService : public RemoteConfigService {
  public:
    // What the next dependency check answers.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // How the next fetch task ends and the status it leaves behind.
    TaskEnd nextFetchEnd = TaskEnd::Completed;
    LastFetchStatus nextFetchStatus = LastFetchStatus::Success;
    // Deliver completions during the call, on another thread, instead of queueing them.
    bool deliverAtOnce = false;
    std::chrono::seconds cacheExpiration{12 * 3600};

    // The values a successful fetch brings, as text.
    void SetRemoteValues(std::map<std::string, std::string, std::less<>> values);
    // Runs the queued completions on another thread, in order; returns how many ran.
    int RunPendingCompletions();

    int DependencyChecks() const;
    int Fetches() const;
    int Activations() const;
    // The cache period of the last fetch.
    std::optional<std::chrono::seconds> LastFetchPeriod() const;
    // The defaults last given, as text.
    std::map<std::string, std::string, std::less<>> Defaults() const;

    void CheckAndFixDependencies(DependencyCallback done) override;
    AppHandle DefaultApp() const override;
    void SetDefaults(const ConfigDefaults& defaults) override;
    void Fetch(std::chrono::seconds cacheExpiration, FetchCallback done) override;
    bool Activate() override;
    FetchInfo Info() const override;
    std::string GetString(std::string_view key) const override;
    std::chrono::seconds DefaultCacheExpiration() const override;

  private:
    void Deliver(std::function<void()> completion);

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
    std::map<std::string, std::string, std::less<>> remote_;
    std::optional<std::map<std::string, std::string, std::less<>>> fetched_;
    std::optional<std::map<std::string, std::string, std::less<>>> activated_;
    std::map<std::string, std::string, std::less<>> defaults_;
    FetchInfo info_;
    int dependencyChecks_ = 0;
    int fetches_ = 0;
    int activations_ = 0;
    std::optional<std::chrono::seconds> lastPeriod_;
};

}  // namespace platform::services::testing
