#pragma once
// Internal: what the scheduler keeps of one started routine. Records are
// pooled and never move, so handles and queue entries may point at them; a
// record outlives its routine so that a stale handle can still tell that it
// is stale (by its generation).
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Script;

namespace detail {

struct RoutineRecord {
    // Running: its code is executing (a resume is on the stack); NextFrame:
    // it has just suspended for the next frame and is yet to be listed;
    // Stopping: a stop was asked while running, or it reached its end, so it
    // ends as soon as the resume returns.
    enum class State : uint8_t { Free, Running, NextFrame, Stopping, Waiting, Paused };
    // What every resume touches comes first, in one cache line.
    std::coroutine_handle<> handle = nullptr;
    // Taken anew by every stop, pause, release and run-on after a child: an
    // entry in a wait list is live exactly while its token is still this one.
    uint32_t token = 0;
    State state = State::Free;
    uint32_t generation = 1;
    Script* owner = nullptr;
    RoutineRecord* waiter = nullptr;    // the routine waiting for this one to end
    RoutineRecord* awaiting = nullptr;  // the routine this one waits for
    uint32_t awaitingGeneration = 0;
    size_t ownerIndex = 0;
    std::string name;  // "" when started directly
};

}  // namespace detail
}  // namespace platform
