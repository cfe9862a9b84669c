/*
 * Passes log lines to the registered listeners. A line written on the game thread goes out at
 * once, while one from another thread waits under a lock until FlushPendingLog delivers it. The
 * listener list has no lock of its own, so add and remove listeners on the game thread.
 */
#include "platform/core/Log.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Utf8.h"
#include "platform/core/detail/GameThread.h"
#include "platform/core/detail/PendingOutput.h"

namespace platform {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Listener>> listeners;
    int lastId = 0;
    std::mutex pendingLock;  // worker threads hand lines over through this
    std::vector<std::pair<LogLevel, std::string>> pending;
};

LogState& State() {
    static LogState state;
    return state;
}

void Deliver(LogLevel level, std::string_view text) {
    // Copy: a listener may add or remove listeners.
    auto listeners = State().listeners;
    // A listener removed during this loop still gets the current line; one added gets the next.
    for (auto& [id, l] : listeners) {
        l(level, text);
    }
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "debug";
}

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Lines quote outside text (a server's status line, a file's bytes); listeners write
    // them as JSON, which takes UTF-8 only.
    std::string replaced;
    // `replaced` lives outside this block because `text` views it until the call ends.
    if (!IsValidUtf8(text)) {
        replaced = ValidUtf8(text);
        text = replaced;
    }
    if (!detail::OnGameThread()) {
        std::lock_guard lock(State().pendingLock);
        // Queues an owned copy, since the caller's text may be gone by the flush.
        State().pending.emplace_back(level, std::string(text));
        return;
    }
    Deliver(level, text);
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    // Ids count up from 1 and are not reused, so a stale id removes nothing.
    s.listeners.emplace_back(++s.lastId, std::move(listener));
    return s.lastId;
}

void Log::RemoveListener(int id) {
    std::erase_if(State().listeners, [id](auto& p) { return p.first == id; });
}

void detail::FlushPendingLog() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        std::lock_guard lock(State().pendingLock);
        // Swapping frees the lock before listeners run, so workers can keep logging; their new
        // lines wait for the next flush.
        lines.swap(State().pending);
    }
    for (auto& [level, text] : lines) {
        Deliver(level, text);
    }
}

namespace detail {
namespace {
std::thread::id& GameThreadId() {
    // Until SetGameThreadToCurrent is called, the first thread to ask counts as the game thread.
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
}  // namespace
void SetGameThreadToCurrent() {
    GameThreadId() = std::this_thread::get_id();
}
bool OnGameThread() {
    return std::this_thread::get_id() == GameThreadId();
}
}  // namespace detail

}  // namespace platform
