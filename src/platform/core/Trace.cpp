/*
 * Hands trace events to the registered sinks: at once on the game thread, otherwise through a
 * locked queue that FlushPendingTrace empties.
 */
#include "platform/core/Trace.h"

#include <mutex>
#include <utility>

#include "platform/core/detail/GameThread.h"
#include "platform/core/detail/PendingOutput.h"

namespace platform {
namespace {

struct TraceState {
    std::vector<std::pair<int, Trace::Sink>> sinks;
    int lastId = 0;
    std::mutex pendingLock;  // worker threads hand events over through this
    std::vector<std::pair<std::string, nlohmann::json>> pending;
};

TraceState& State() {
    static TraceState state;
    return state;
}

void Deliver(std::string_view event, const nlohmann::json& fields) {
    // Loops over a copy, so a sink may add or remove sinks while it runs; one removed midway still
    // gets this event.
    auto sinks = State().sinks;
    for (auto& [id, s] : sinks) {
        s(event, fields);
    }
}

}  // namespace

bool Trace::Enabled() {
    return !State().sinks.empty();
}

void Trace::Emit(std::string_view event, nlohmann::json fields) {
    if (!detail::OnGameThread()) {
        std::lock_guard lock(State().pendingLock);
        // The viewed text may be gone by the flush, so the queue owns a copy.
        State().pending.emplace_back(std::string(event), std::move(fields));
        return;
    }
    if (State().sinks.empty()) {
        return;
    }
    Deliver(event, fields);
}

int Trace::AddSink(Sink sink) {
    TraceState& s = State();
    // Ids count up from 1 and are not reused after a removal.
    s.sinks.emplace_back(++s.lastId, std::move(sink));
    return s.lastId;
}

void Trace::RemoveSink(int id) {
    std::erase_if(State().sinks, [id](auto& p) { return p.first == id; });
}

void detail::FlushPendingTrace() {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    {
        std::lock_guard lock(State().pendingLock);
        if (State().pending.empty()) {
            return;
        }
        // Taking the whole batch lets sinks run without the lock, so a worker's Emit never waits
        // for them.
        events.swap(State().pending);
    }
    for (auto& [event, fields] : events) {
        Deliver(event, fields);
    }
}

}  // namespace platform
