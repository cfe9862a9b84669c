#include "platform/services/LocalAnalyticsService.h"

#include <chrono>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/io/DateTime.h"

namespace platform::services {

LocalAnalyticsService::LocalAnalyticsService(std::filesystem::path dataDirectory)
    : file_(EventFile(dataDirectory)) {}

std::filesystem::path LocalAnalyticsService::EventFile(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "analytics.jsonl";
}

void LocalAnalyticsService::LogEvent(std::string_view name) {
    Record(name, nullptr, nullptr);
}

void LocalAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                     std::int32_t value) {
    Record(name, std::string(parameter), value);
}

void LocalAnalyticsService::LogEvent(std::string_view name, std::string_view parameter,
                                     std::string_view value) {
    Record(name, std::string(parameter), std::string(value));
}

void LocalAnalyticsService::Record(std::string_view name, nlohmann::json parameter,
                                   nlohmann::json value) {
    // Events may come from any thread; Emit hands those from a worker over to
    // the game thread itself, so no Enabled() test here.
    Trace::Emit("analytics.event",
                {{"name", std::string(name)}, {"param", parameter}, {"value", value}});
    nlohmann::json line = {{"time", io::DateTime::UtcNow().ToIso8601()},
                           {"name", std::string(name)},
                           {"param", std::move(parameter)},
                           {"value", std::move(value)}};
    // Invalid UTF-8 in a name must not lose the event: it is written replaced.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::lock_guard lock(mutex_);
    if (!out_.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        out_.open(file_, std::ios::app | std::ios::binary);
    }
    if (out_.is_open()) {
        out_ << text;
        out_.flush();
    }
    if (!out_.is_open() || !out_) {
        if (!failing_) {
            Log::Warning("analytics: cannot append to " + file_.string() +
                         "; events are not being recorded");
        }
        failing_ = true;
        out_.close();
        out_.clear();
        return;
    }
    failing_ = false;
}

}  // namespace platform::services
