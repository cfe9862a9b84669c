#pragma once
// The analytics service: an event by name, with at most one parameter, either
// an integer or a text, under a parameter name. Nothing is reported back.
// Any thread may log.
#include <cstdint>
#include <string_view>

namespace platform::services {

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    // Logs the event `name` without a parameter.
    virtual void LogEvent(std::string_view name) = 0;
    // Logs the event `name` with the integer parameter `parameter` = `value`.
    virtual void LogEvent(std::string_view name, std::string_view parameter,
                          std::int32_t value) = 0;
    // Logs the event `name` with the text parameter `parameter` = `value`.
    virtual void LogEvent(std::string_view name, std::string_view parameter,
                          std::string_view value) = 0;
    // Game-thread upkeep of a service that keeps some (Services::Pump, once per frame).
    virtual void Pump() {}
};

}  // namespace platform::services
