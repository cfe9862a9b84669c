#pragma once
// The analytics service of this machine: every event is one JSON line
// {"time", "name", "param", "value"} appended to analytics.jsonl in the data
// directory (time is the wall clock in UTC; param and value are null for an
// event without a parameter), and the trace event "analytics.event"
// {name, param, value}.
//
// An append cut short (a full disk, a killed process) leaves a torn last line; the next
// append ends it first, so it never glues itself onto the next event, and readers skip a
// line that does not read.
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace platform::services {

class LocalAnalyticsService : public AnalyticsService {
  public:
    explicit LocalAnalyticsService(std::filesystem::path dataDirectory);

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, std::int32_t value) override;
    void LogEvent(std::string_view name, std::string_view parameter,
                  std::string_view value) override;

    // Closes the event file.
    ~LocalAnalyticsService() override;

    // analytics.jsonl in `dataDirectory`.
    static std::filesystem::path EventFile(const std::filesystem::path& dataDirectory);
    // The events recorded in `dataDirectory`, oldest first; a line that does not read as an
    // event (a torn append) is skipped.
    static std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& dataDirectory);

  private:
    void Record(std::string_view name, nlohmann::json parameter, nlohmann::json value);
    // Opens the file for appending and ends a torn last line; false when it cannot.
    bool OpenLocked();

    std::filesystem::path file_;
    std::mutex mutex_;
    int fd_ = -1;
    // Set after a failed write so that a full disk logs one warning, not one per event.
    bool failing_ = false;
};

}  // namespace platform::services
