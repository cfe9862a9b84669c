/*
 * Keeps pending notifications in a single JSON file that is read afresh for every operation, so no
 * list stays in memory between calls. Scheduling and cancelling load the file, change the list and
 * write it back whole under one mutex; loading leaves out entries already due, so each store also
 * prunes them. When the file cannot be read, the service moves it aside, and writes nothing if
 * that fails. The free functions at the end read the same file without the mutex and leave a bad
 * file in place, throwing or, for the text listing, describing the problem.
 */
#include "platform/services/LocalNotificationService.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/io/DateTime.h"

namespace platform::services {
namespace {

using SystemClock = std::chrono::system_clock;

// FromJson accepts only icons found in this table. One that SmallIconName can write but that is
// absent here would make the whole file unreadable at the next load.
constexpr std::array<SmallIcon, 6> kIcons = {SmallIcon::Bell,  SmallIcon::Clock,   SmallIcon::Event,
                                             SmallIcon::Heart, SmallIcon::Message, SmallIcon::Star};

std::string TimeText(SystemClock::time_point time) {
    return io::DateTime::FromSystemTime(time).ToUniversalTime().ToIso8601();
}

// A key that is absent and one that holds something other than a string are both reported as
// "missing".
SystemClock::time_point TimeFromText(const nlohmann::json& node, const char* name) {
    std::string error;
    std::optional<io::DateTime> time;
    if (node.contains(name) && node[name].is_string()) {
        time = io::DateTime::ParseIso8601(node[name].get<std::string>(), &error);
    } else {
        error = "missing";
    }
    if (!time) {
        throw std::runtime_error(std::string("\"") + name + "\" is not a date: " + error);
    }
    return time->ToSystemTime();
}

// FromJson requires every key written here, so a key added or renamed on one side must change on
// the other, and files already stored must still be readable.
nlohmann::json ToJson(const PendingNotification& n) {
    const Rgba& tint = n.request.smallIconTint;
    return {
        {"id", n.id},
        {"title", n.request.title},
        {"message", n.request.message},
        {"smallIcon", SmallIconName(n.request.smallIcon)},
        {"tint", {tint.r, tint.g, tint.b, tint.a}},
        {"largeIcon", n.request.largeIcon == LargeIcon::ApplicationIcon ? "application" : "none"},
        {"delaySeconds", n.request.delaySeconds},
        {"scheduledAt", TimeText(n.scheduledAt)},
        {"dueAt", TimeText(n.dueAt)}};
}

// Throws std::runtime_error (or a json error) saying what is wrong.
PendingNotification FromJson(const nlohmann::json& node) {
    if (!node.is_object()) {
        throw std::runtime_error("an entry is not an object");
    }
    PendingNotification n;
    // A missing key makes at() throw a json exception rather than a runtime_error; ReadFile
    // converts it.
    const auto id = JsonWholeNumberOf<int>(node.at("id"));
    if (!id) {
        throw std::runtime_error("\"id\" is not an integer of the usual range: " +
                                 node.at("id").dump());
    }
    n.id = *id;
    n.request.title = node.at("title").get<std::string>();
    n.request.message = node.at("message").get<std::string>();
    std::string icon = node.at("smallIcon").get<std::string>();
    auto found = std::find_if(kIcons.begin(), kIcons.end(),
                              [&](SmallIcon i) { return icon == SmallIconName(i); });
    if (found == kIcons.end()) {
        throw std::runtime_error("unknown small icon \"" + icon + "\"");
    }
    n.request.smallIcon = *found;
    // Fewer than four numbers throw here, so the indexing below stays in range.
    auto tint = node.at("tint").get<std::array<float, 4>>();
    n.request.smallIconTint = {tint[0], tint[1], tint[2], tint[3]};
    std::string large = node.at("largeIcon").get<std::string>();
    if (large != "application" && large != "none") {
        throw std::runtime_error("unknown large icon \"" + large + "\"");
    }
    n.request.largeIcon = large == "application" ? LargeIcon::ApplicationIcon : LargeIcon::None;
    n.request.delaySeconds = node.at("delaySeconds").get<double>();
    n.scheduledAt = TimeFromText(node, "scheduledAt");
    n.dueAt = TimeFromText(node, "dueAt");
    return n;
}

// The stored notifications due after `now`, soonest first. Throws when the
// file exists but cannot be read as notifications.
std::vector<PendingNotification> ReadFile(const std::filesystem::path& file,
                                          SystemClock::time_point now) {
    std::string error;
    std::optional<std::string> text = ReadWholeFile(file, &error);
    if (!text) {
        // No text with an error means a failed read; no text without one means there is no file
        // yet, which is simply an empty list.
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
        return {};
    }
    std::vector<PendingNotification> pending;
    try {
        JsonReadError jsonError;
        std::optional<nlohmann::json> read = ReadJson(*text, &jsonError);
        if (!read) {
            throw std::runtime_error(jsonError.message);
        }
        nlohmann::json& document = *read;
        if (!document.is_object() || !document.contains("notifications") ||
            !document["notifications"].is_array()) {
            throw std::runtime_error("not an object with a \"notifications\" array");
        }
        // One bad entry rejects the whole file, even if that entry is long past due, because it is
        // parsed before its time is checked.
        for (const auto& node : document["notifications"]) {
            PendingNotification n = FromJson(node);
            // The comparison is strict: an entry due exactly at now already counts as shown.
            if (n.dueAt > now) {
                pending.push_back(std::move(n));
            }
        }
    } catch (const nlohmann::json::exception& e) {
        // Callers then see the reason as a runtime_error, whether the JSON library or the checks
        // above found it.
        throw std::runtime_error(e.what());
    }
    // Schedule appends at the end, so with a stable sort entries due at the same moment keep the
    // order in which they were scheduled.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto& a, const auto& b) { return a.dueAt < b.dueAt; });
    return pending;
}

// Dumping as JSON escapes quotes and line breaks, which keeps each notification on one line of the
// listing.
std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Channels are clamped to 0..1 and scaled to a byte: {1, 0.5, 0, 1} gives 255, 128 (127.5 rounded
// away from zero), 0 and 255, so "#FF8000FF". That is 9 characters plus the terminator, within the
// 16 of the buffer.
std::string TintText(const Rgba& tint) {
    auto byte = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(tint.r), byte(tint.g), byte(tint.b),
                  byte(tint.a));
    return text;
}

}  // namespace

// These names are also the stored form, so renaming one makes existing files that use it
// unreadable.
const char* SmallIconName(SmallIcon icon) {
    switch (icon) {
        case SmallIcon::Bell:
            return "bell";
        case SmallIcon::Clock:
            return "clock";
        case SmallIcon::Event:
            return "event";
        case SmallIcon::Heart:
            return "heart";
        case SmallIcon::Message:
            return "message";
        case SmallIcon::Star:
            return "star";
    }
    // Reached only for a value outside the enumeration; the fallback is a name that FromJson can
    // read back.
    return "event";
}

LocalNotificationService::LocalNotificationService(std::filesystem::path dataDirectory, Clock now)
    : file_(File(dataDirectory)), now_(std::move(now)) {
    // Calling an empty std::function throws, so the default is put in place before any method can
    // use it.
    if (!now_) {
        now_ = [] { return SystemClock::now(); };
    }
}

std::filesystem::path LocalNotificationService::File(const std::filesystem::path& dataDirectory) {
    return dataDirectory / "notifications.json";
}

int LocalNotificationService::Schedule(const NotificationRequest& request) {
    // NaN would slip past the comparison with 0, hence the finite test. The rejection comes before
    // the trace, so a refused request leaves no trace event.
    if (!std::isfinite(request.delaySeconds) || request.delaySeconds < 0) {
        Log::Warning("notifications: \"" + request.title +
                     "\" not scheduled: its delay must be 0 or more seconds");
        return 0;
    }
    if (Trace::Enabled()) {
        Trace::Emit("notification.schedule", {{"delay", request.delaySeconds},
                                              {"title", request.title},
                                              {"message", request.message}});
    }
    std::lock_guard lock(mutex_);
    std::vector<PendingNotification> pending;
    // The unreadable file is still in place, so storing now would overwrite it; 0 tells the caller
    // that nothing was scheduled.
    if (!LoadLocked(pending)) {
        return 0;
    }
    PendingNotification n;
    // The new id is one above the highest still pending: with 2 and 5 pending it is 6, with none
    // it is 1. An id can therefore come back once its notification is gone.
    for (const auto& p : pending) {
        n.id = std::max(n.id, p.id);
    }
    n.id += 1;
    n.request = request;
    n.scheduledAt = now_();
    // Going through a duration of double keeps fractions of a second, cut to the clock's own tick.
    n.dueAt = n.scheduledAt + std::chrono::duration_cast<SystemClock::duration>(
                                  std::chrono::duration<double>(request.delaySeconds));
    pending.push_back(n);
    StoreLocked(pending);
    return n.id;
}

void LocalNotificationService::CancelAll() {
    if (Trace::Enabled()) {
        Trace::Emit("notification.cancel_all");
    }
    std::lock_guard lock(mutex_);
    // Read first: a corrupt file is kept aside rather than silently replaced.
    std::vector<PendingNotification> pending;
    if (LoadLocked(pending)) {
        // Cancelling leaves a file with an empty list rather than deleting it.
        StoreLocked({});
    }
}

std::vector<PendingNotification> LocalNotificationService::Pending() const {
    std::lock_guard lock(mutex_);
    std::vector<PendingNotification> pending;
    // The result can be ignored because a failed load leaves the list empty. Even this const call
    // may move an unreadable file aside.
    LoadLocked(pending);
    return pending;
}

// Returns true with an empty list after moving a bad file aside, so Schedule and CancelAll carry
// on as if starting afresh.
bool LocalNotificationService::LoadLocked(std::vector<PendingNotification>& pending) const {
    try {
        pending = ReadFile(file_, now_());
        return true;
    } catch (const std::exception& e) {
        pending.clear();
        std::filesystem::path aside = KeepAside(file_);
        Log::Warning("notifications: " + file_.string() + " is unreadable (" + e.what() + "); " +
                     (aside.empty() ? std::string("it could not be moved aside, and is left as "
                                                  "it is")
                                    : "kept aside as " + aside.string()) +
                     "; no notification is pending");
        // Once kept aside the place is free; a file that could not be moved must not be
        // overwritten.
        return !aside.empty();
    }
}

void LocalNotificationService::StoreLocked(const std::vector<PendingNotification>& pending) const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : pending) {
        list.push_back(ToJson(n));
    }
    nlohmann::json document = {{"notifications", list}};
    std::string error;
    // Titles and messages come from the caller; without the replace handler, invalid UTF-8 in one
    // of them would make dump throw.
    std::string text =
        document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!WriteFileAtomically(file_, text, &error)) {
        Log::Warning("notifications: cannot store " + file_.string() + ": " + error);
    }
}

std::vector<PendingNotification> ReadPendingNotifications(
    const std::filesystem::path& dataDirectory, std::chrono::system_clock::time_point now) {
    return ReadFile(LocalNotificationService::File(dataDirectory), now);
}

// Lets the exceptions of an unreadable file through, unlike ListPendingNotifications, which turns
// them into text.
nlohmann::json PendingNotificationsJson(const std::filesystem::path& dataDirectory) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& n : ReadPendingNotifications(dataDirectory)) {
        list.push_back(ToJson(n));
    }
    return list;
}

std::string ListPendingNotifications(const std::filesystem::path& dataDirectory) {
    std::filesystem::path file = LocalNotificationService::File(dataDirectory);
    // One reading of the clock serves both the filter and the countdown, so no listed entry can
    // show a time already past.
    SystemClock::time_point now = SystemClock::now();
    std::vector<PendingNotification> pending;
    try {
        pending = ReadPendingNotifications(dataDirectory, now);
    } catch (const std::exception& e) {
        return "The notifications file " + file.string() + " is unreadable: " + e.what() + "\n";
    }
    if (pending.empty()) {
        return "No pending notifications in " + file.string() + "\n";
    }
    std::string text = std::to_string(pending.size()) + " pending notification" +
                       (pending.size() == 1 ? "" : "s") + " in " + file.string() + ":\n";
    for (const auto& n : pending) {
        double in = std::chrono::duration<double>(n.dueAt - now).count();
        char seconds[32];
        // Rounded up, so an entry due in 0.2 s shows as 1 and never as 0.
        std::snprintf(seconds, sizeof seconds, "%.0f", std::ceil(in));
        text += "  #" + std::to_string(n.id) + " due " + TimeText(n.dueAt) + " (in " + seconds +
                " s): " + Quoted(n.request.title) + " - " + Quoted(n.request.message) +
                " [small icon " + SmallIconName(n.request.smallIcon) + ", tint " +
                TintText(n.request.smallIconTint) + ", large icon " +
                (n.request.largeIcon == LargeIcon::ApplicationIcon ? "application" : "none") +
                "]\n";
    }
    return text;
}

}  // namespace platform::services
