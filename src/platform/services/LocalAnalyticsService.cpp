/*
 * Turns each logged event into a trace event and one line of JSON appended to a file, and can read
 * that file back. The public overloads all funnel into Record, which builds the line before taking
 * the mutex, then opens the file if needed and writes under the lock. The descriptor is -1 both
 * before the first event and after a bad write, so the next event opens the file again. Reading is
 * static and works from the directory alone, using neither the mutex nor the descriptor.
 */
#include "platform/services/LocalAnalyticsService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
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
    // The trace call above took copies, so only here may both values be moved from.
    nlohmann::json line = {{"time", io::DateTime::UtcNow().ToIso8601()},
                           {"name", std::string(name)},
                           {"param", std::move(parameter)},
                           {"value", std::move(value)}};
    // Invalid UTF-8 in a name must not lose the event: it is written replaced.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::lock_guard lock(mutex_);
    bool ok = fd_ >= 0 || OpenLocked();
    if (ok) {
        // One write per line: with O_APPEND it lands whole at the end, or is cut short.
        const ssize_t n = ::write(fd_, text.data(), text.size());
        // An error (-1) and a short count both differ from the full size, so either counts as a
        // failed append.
        ok = n == static_cast<ssize_t>(text.size());
        if (!ok) {
            // Torn or lost: the next append reopens and ends the line first.
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (!ok) {
        if (!failing_) {
            Log::Warning("analytics: cannot append to " + file_.string() +
                         "; events are not being recorded");
        }
        failing_ = true;
        return;
    }
    // A success re-arms the warning, so a later outage is logged once more.
    failing_ = false;
}

bool LocalAnalyticsService::OpenLocked() {
    std::error_code ec;
    // The error code is ignored on purpose: if the directory is still missing, the open below
    // fails and reports it.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // Read access is needed as well, because pread looks at the last byte below.
    fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        return false;
    }
    struct stat info {};
    // Starting from a newline makes an empty file count as properly ended, so nothing is added to
    // it.
    char last = '\n';
    if (::fstat(fd_, &info) == 0 && info.st_size > 0 &&
        ::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        // A file ending in {"na gets a newline here; ReadEvents then skips that fragment and the
        // next event starts on its own line.
        if (::write(fd_, "\n", 1) != 1) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }
    return true;
}

LocalAnalyticsService::~LocalAnalyticsService() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<nlohmann::json> LocalAnalyticsService::ReadEvents(
    const std::filesystem::path& dataDirectory) {
    std::vector<nlohmann::json> events;
    std::optional<std::string> text = ReadWholeFile(EventFile(dataDirectory));
    if (!text) {
        return events;
    }
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            // A last line without a newline is still tried; start then moves past the end and the
            // loop stops.
            end = text->size();
        }
        std::optional<nlohmann::json> event =
            ReadJson(std::string_view(*text).substr(start, end - start));
        if (event && event->is_object() && event->contains("name")) {
            events.push_back(std::move(*event));
        }
        start = end + 1;
    }
    return events;
}

}  // namespace platform::services
