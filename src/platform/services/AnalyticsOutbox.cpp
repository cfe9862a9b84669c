#include "platform/services/AnalyticsOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/io/DateTime.h"

namespace platform::services {
namespace {

// What a line of the event file says, or none for a line that does not read as an event.
std::optional<AnalyticsOutbox::Event> ReadLine(std::string_view line) {
    std::optional<nlohmann::json> json = ReadJson(line);
    if (!json || !json->is_object()) {
        return std::nullopt;
    }
    const auto name = json->find("name");
    if (name == json->end() || !name->is_string()) {
        return std::nullopt;
    }
    AnalyticsOutbox::Event event;
    event.name = name->get<std::string>();
    if (auto seq = json->find("seq"); seq != json->end() && seq->is_number_unsigned()) {
        event.seq = seq->get<std::uint64_t>();
    }
    if (auto session = json->find("session"); session != json->end() && session->is_string()) {
        event.session = session->get<std::string>();
    }
    if (auto ms = json->find("ms"); ms != json->end() && ms->is_number_integer()) {
        event.unixMillis = ms->get<std::int64_t>();
    }
    if (auto param = json->find("param"); param != json->end() && param->is_string()) {
        event.param = *param;
        if (auto value = json->find("value");
            value != json->end() && (value->is_string() || value->is_number_integer())) {
            event.value = *value;
        }
    }
    return event;
}

std::string LineOf(const AnalyticsOutbox::Event& event) {
    nlohmann::json line = {
        {"seq", event.seq},
        {"session", event.session},
        {"ms", event.unixMillis},
        {"time", io::DateTime::FromUtcTicks(io::DateTime::UnixEpochTicks + event.unixMillis * 10000)
                     .ToIso8601()},
        {"name", event.name},
        {"param", event.param},
        {"value", event.value}};
    // Invalid UTF-8 in a name must not lose the event: it is written replaced.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::int64_t NowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path dataDirectory, std::size_t capacity)
    : directory_(std::move(dataDirectory)), capacity_(std::max<std::size_t>(capacity, 1)) {
    std::lock_guard lock(mutex_);
    LoadLocked();
}

AnalyticsOutbox::~AnalyticsOutbox() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::filesystem::path AnalyticsOutbox::EventFile(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "analytics.jsonl";
}

std::filesystem::path AnalyticsOutbox::MarkFile(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "analytics_outbox.json";
}

void AnalyticsOutbox::LoadLocked() {
    if (std::optional<std::string> mark = ReadWholeFile(MarkFile(directory_))) {
        std::optional<nlohmann::json> json = ReadJson(*mark);
        if (json && json->is_object()) {
            done_ = json->value("done", std::uint64_t{0});
            dropped_ = json->value("dropped", std::uint64_t{0});
        }
    }
    nextSeq_ = done_ + 1;
    std::optional<std::string> text = ReadWholeFile(EventFile(directory_));
    if (!text) {
        return;
    }
    bool renumbered = false;
    std::size_t start = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        std::optional<Event> event = ReadLine(std::string_view(*text).substr(start, end - start));
        start = end + 1;
        if (!event) {
            ++deadLines_;
            continue;
        }
        if (event->seq == 0) {
            // A line from before events were numbered: it is numbered now.
            event->seq = nextSeq_;
            renumbered = true;
        }
        nextSeq_ = std::max(nextSeq_, event->seq + 1);
        if (event->seq <= done_) {
            ++deadLines_;
            continue;
        }
        waiting_.push_back(std::move(*event));
    }
    DropOverflowLocked();
    CompactLocked(renumbered);
}

std::uint64_t AnalyticsOutbox::Add(const std::string& session, std::string_view name,
                                   nlohmann::json param, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    const std::uint64_t seq = AppendLocked(session, name, std::move(param), std::move(value));
    // No mark is written here: a crash before the next one reloads the dropped events, and the
    // load drops the same oldest ones again and counts them. The game thread pays no flush.
    if (DropOverflowLocked()) {
        CompactLocked(false);
    }
    return seq;
}

std::uint64_t AnalyticsOutbox::AppendLocked(const std::string& session, std::string_view name,
                                            nlohmann::json param, nlohmann::json value) {
    Event event;
    event.seq = nextSeq_++;
    event.session = session;
    event.unixMillis = NowMillis();
    event.name = std::string(name);
    event.param = std::move(param);
    event.value = std::move(value);
    const std::string text = LineOf(event);
    // Kept in memory whatever the disk says: a full disk loses the event only if the
    // process ends before it is sent.
    waiting_.push_back(std::move(event));
    bool ok = fd_ >= 0 || OpenLocked();
    if (ok) {
        // One write per line: with O_APPEND it lands whole at the end, or is cut short.
        const ssize_t n = ::write(fd_, text.data(), text.size());
        ok = n == static_cast<ssize_t>(text.size());
        if (!ok) {
            // Torn or lost: the next append reopens and ends the line first.
            ::close(fd_);
            fd_ = -1;
        }
    }
    if (!ok) {
        if (!failing_) {
            Log::Warning("analytics: cannot append to " + EventFile(directory_).string() +
                         "; events are kept in memory only");
        }
        failing_ = true;
    } else {
        failing_ = false;
    }
    return waiting_.back().seq;
}

bool AnalyticsOutbox::OpenLocked() {
    const std::filesystem::path file = EventFile(directory_);
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    fd_ = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        return false;
    }
    struct stat info {};
    char last = '\n';
    if (::fstat(fd_, &info) == 0 && info.st_size > 0 &&
        ::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        if (::write(fd_, "\n", 1) != 1) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }
    return true;
}

std::vector<AnalyticsOutbox::Event> AnalyticsOutbox::Oldest(std::size_t count,
                                                            const std::string& session) {
    std::lock_guard lock(mutex_);
    if (dropped_ > 0) {
        const auto dropped =
            static_cast<std::int32_t>(std::min<std::uint64_t>(dropped_, INT32_MAX));
        dropped_ = 0;
        AppendLocked(session, "analytics_dropped", "count", dropped);
        // The report itself may push the oldest out: that one is counted for the next.
        DropOverflowLocked();
        WriteMarkLocked();
    }
    const std::size_t n = std::min(count, waiting_.size());
    return {waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(n)};
}

void AnalyticsOutbox::MarkDone(std::uint64_t seq) {
    std::lock_guard lock(mutex_);
    if (seq <= done_) {
        return;
    }
    done_ = seq;
    while (!waiting_.empty() && waiting_.front().seq <= seq) {
        waiting_.pop_front();
        ++deadLines_;
    }
    WriteMarkLocked();
    CompactLocked(false);
}

void AnalyticsOutbox::Clear() {
    std::lock_guard lock(mutex_);
    done_ = nextSeq_ - 1;
    dropped_ = 0;
    deadLines_ += waiting_.size();
    waiting_.clear();
    WriteMarkLocked();
    CompactLocked(true);
}

std::size_t AnalyticsOutbox::Size() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

bool AnalyticsOutbox::DropOverflowLocked() {
    bool dropped = false;
    while (waiting_.size() > capacity_) {
        done_ = waiting_.front().seq;
        waiting_.pop_front();
        ++dropped_;
        ++deadLines_;
        dropped = true;
    }
    return dropped;
}

void AnalyticsOutbox::WriteMarkLocked() {
    const nlohmann::json mark = {{"done", done_}, {"dropped", dropped_}};
    std::string error;
    if (!WriteFileAtomically(MarkFile(directory_), mark.dump() + "\n", &error) && !failing_) {
        Log::Warning("analytics: cannot write " + MarkFile(directory_).string() + ": " + error);
    }
}

void AnalyticsOutbox::CompactLocked(bool force) {
    // Rewriting costs the waiting events' bytes; it pays once the dead lines outnumber them.
    if (!force && (deadLines_ < 256 || deadLines_ < waiting_.size())) {
        return;
    }
    std::string text;
    for (const Event& event : waiting_) {
        text += LineOf(event);
    }
    // The mark first: a crash between the two leaves done lines that the mark already
    // covers, never a waiting event lost nor a drop uncounted.
    WriteMarkLocked();
    if (!WriteFileAtomically(EventFile(directory_), text)) {
        return;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    deadLines_ = 0;
}

}  // namespace platform::services
