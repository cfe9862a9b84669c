#pragma once
// An analytics service for tests: it records every event, in order.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace platform::services::testing {

class FakeAnalyticsService : public AnalyticsService {
  public:
    struct Event {
        std::string name;
        // Empty for an event without a parameter.
        std::string parameter;
        std::variant<std::monostate, std::int32_t, std::string> value;
        friend bool operator==(const Event&, const Event&) = default;
    };

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, std::int32_t value) override;
    void LogEvent(std::string_view name, std::string_view parameter,
                  std::string_view value) override;

    std::vector<Event> Events() const;
    // The events' names, in order.
    std::vector<std::string> Names() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace platform::services::testing
