/*
 * Plays a remote configuration service whose answers and timing a test controls. Values move in
 * steps: SetRemoteValues fills remote_, a successful fetch copies it to fetched_ when its
 * completion runs, and Activate copies that to activated_, where GetString looks first.
 * Completions pass through Deliver, which runs them at once or queues them for
 * RunPendingCompletions. Completions run on another thread and may lock the mutex, so they must be
 * started without it held.
 */
#include "platform/services/testing/FakeRemoteConfigService.h"

#include "platform/services/ConfigValueText.h"
#include "platform/services/testing/RunOnOtherThread.h"

namespace platform::services::testing {

void FakeRemoteConfigService::SetRemoteValues(
    std::map<std::string, std::string, std::less<>> values) {
    std::lock_guard lock(mutex_);
    remote_ = std::move(values);
}

int FakeRemoteConfigService::RunPendingCompletions() {
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue lets the jobs run without the lock, which a fetch completion
        // needs for itself. A job queued by one of these jobs waits for the next call.
        jobs.swap(pending_);
    }
    RunOnOtherThread([&jobs] {
        for (auto& job : jobs) {
            job();
        }
    });
    return static_cast<int>(jobs.size());
}

void FakeRemoteConfigService::Deliver(std::function<void()> completion) {
    if (deliverAtOnce) {
        RunOnOtherThread(completion);
        return;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(completion));
}

int FakeRemoteConfigService::DependencyChecks() const {
    std::lock_guard lock(mutex_);
    return dependencyChecks_;
}

int FakeRemoteConfigService::Fetches() const {
    std::lock_guard lock(mutex_);
    return fetches_;
}

int FakeRemoteConfigService::Activations() const {
    std::lock_guard lock(mutex_);
    return activations_;
}

std::optional<std::chrono::seconds> FakeRemoteConfigService::LastFetchPeriod() const {
    std::lock_guard lock(mutex_);
    return lastPeriod_;
}

std::map<std::string, std::string, std::less<>> FakeRemoteConfigService::Defaults() const {
    std::lock_guard lock(mutex_);
    return defaults_;
}

void FakeRemoteConfigService::CheckAndFixDependencies(DependencyCallback done) {
    DependencyStatus status;
    {
        std::lock_guard lock(mutex_);
        ++dependencyChecks_;
        // The answer is fixed at the call, so changing the field later does not alter a check
        // already queued.
        status = dependencyStatus;
    }
    Deliver([done, status] { done(status); });
}

AppHandle FakeRemoteConfigService::DefaultApp() const {
    return AppHandle{"fake"};
}

void FakeRemoteConfigService::SetDefaults(const ConfigDefaults& defaults) {
    std::lock_guard lock(mutex_);
    // Each call replaces the whole set; a key absent from the new defaults does not survive.
    defaults_.clear();
    for (const auto& [key, value] : defaults) {
        defaults_[key] = ConfigValueToText(value);
    }
}

void FakeRemoteConfigService::Fetch(std::chrono::seconds period, FetchCallback done) {
    TaskEnd end;
    LastFetchStatus status;
    {
        std::lock_guard lock(mutex_);
        ++fetches_;
        lastPeriod_ = period;
        end = nextFetchEnd;
        status = nextFetchStatus;
    }
    // How the fetch ends was captured at the call, but remote_ is read when the completion runs,
    // so values set in between are the ones fetched. The lambda holds `this`, so the object must
    // still exist when it runs.
    Deliver([this, done, end, status] {
        {
            std::lock_guard lock(mutex_);
            info_.lastFetchStatus = status;
            if (end == TaskEnd::Completed && status == LastFetchStatus::Success) {
                fetched_ = remote_;
                info_.fetchTime = std::chrono::system_clock::now();
            }
        }
        // Called after the lock has ended, so the callback may call Activate or GetString.
        done(end);
    });
}

bool FakeRemoteConfigService::Activate() {
    std::lock_guard lock(mutex_);
    ++activations_;
    // The contents are compared, so fetching the same values again activates nothing and returns
    // false, though the attempt is counted. A first fetch of an empty map still activates, since
    // activated_ holds no map yet.
    if (!fetched_ || fetched_ == activated_) {
        return false;
    }
    activated_ = fetched_;
    info_.activatedFetchTime = info_.fetchTime;
    return true;
}

FetchInfo FakeRemoteConfigService::Info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

std::string FakeRemoteConfigService::GetString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (activated_) {
        auto value = activated_->find(key);
        if (value != activated_->end()) {
            return value->second;
        }
    }
    auto fallback = defaults_.find(key);
    return fallback == defaults_.end() ? std::string() : fallback->second;
}

std::chrono::seconds FakeRemoteConfigService::DefaultCacheExpiration() const {
    return cacheExpiration;
}

}  // namespace platform::services::testing
