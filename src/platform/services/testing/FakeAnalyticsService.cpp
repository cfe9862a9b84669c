/*
 * Keeps analytics events in memory so that a test can compare them afterwards. The LogEvent
 * overloads append to one list under a mutex, and Events and Names return copies, so a result
 * stays as it was while other threads go on logging.
 */
#include "platform/services/testing/FakeAnalyticsService.h"

namespace platform::services::testing {

void FakeAnalyticsService::LogEvent(std::string_view name) {
    std::lock_guard lock(mutex_);
    // The monostate marks an event without a parameter, which keeps it unequal to one whose value
    // is 0 or an empty text.
    events_.push_back({std::string(name), {}, std::monostate{}});
}

void FakeAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                    std::int32_t value) {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), std::string(parameter), value});
}

void FakeAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                    std::string_view value) {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), std::string(parameter), std::string(value)});
}

std::vector<FakeAnalyticsService::Event> FakeAnalyticsService::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> FakeAnalyticsService::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const Event& e : events_) {
        names.push_back(e.name);
    }
    return names;
}

void FakeAnalyticsService::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

}  // namespace platform::services::testing
