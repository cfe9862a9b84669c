#pragma once
// Internal: the engine's routine scheduler.
//
// Guarantees:
// - a waiting routine costs nothing per frame: timed waits sit in a min-heap
//   (one per clock) and only its top is looked at;
// - a wait begun in frame F is first examined in frame F + 1, so a wait never
//   ends in the frame that began it (Wait(0) means the next frame);
// - waits allocate nothing in steady state: records are pooled, lists keep
//   their capacity, and stale entries (of routines stopped, paused or resumed
//   since) are recognised by a token and skipped;
// - a routine is never destroyed while its own code runs: a stop asked from
//   inside it takes effect as soon as it suspends.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"

namespace platform {

class Script;

namespace detail {

struct RoutineRecord {
    // Running: its code is executing (a resume is on the stack); Stopping: a
    // stop was asked while running, so it ends as soon as it suspends.
    enum class State : uint8_t { Free, Running, Stopping, Waiting, Paused };
    // What every resume touches comes first, in one cache line.
    Routine::Handle handle = nullptr;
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

class RoutineScheduler {
  public:
    RoutineScheduler();
    ~RoutineScheduler();

    // Starts `handle` for `owner` and runs it up to its first wait.
    RoutineHandle Start(Routine::Handle handle, Script* owner, std::string name);
    void Stop(detail::RoutineRecord* record);
    void Pause(detail::RoutineRecord* record);
    void Resume(detail::RoutineRecord* record);
    // Ends every routine of `owner`.
    void StopAll(Script* owner);

    void WaitTime(detail::RoutineRecord* record, double seconds, bool realtime);
    // The hot path of a routine that runs every frame.
    void WaitNextFrame(detail::RoutineRecord* record) {
        if (record->state == detail::RoutineRecord::State::Stopping) {
            return;  // it ends when Execute sees it suspended
        }
        record->state = detail::RoutineRecord::State::Waiting;
        const uint32_t token = ++record->token;
        nextFrameStaged_.push_back({record, token});
    }
    void WaitFrame(detail::RoutineRecord* record, bool endOfFrame) {
        if (record->state == detail::RoutineRecord::State::Stopping) {
            return;  // it ends when Execute sees it suspended
        }
        record->state = detail::RoutineRecord::State::Waiting;
        const uint32_t token = ++record->token;
        (endOfFrame ? endOfFrame_ : nextFrameStaged_).push_back({record, token});
    }
    void WaitOperation(detail::RoutineRecord* record, AsyncOperationPtr op);
    // `record` waits for `child` to end.
    void WaitRoutine(detail::RoutineRecord* record, detail::RoutineRecord* child);
    // Runs `record` on (the coroutine must be suspended); used after a child
    // ended inline.
    void RunOn(detail::RoutineRecord* record);

    // Frame start: waits begun last frame become eligible.
    void BeginFrame(double time, double unscaledTime, long frame);
    // Step 8.
    void StepRoutines();
    // Step 12.
    void StepEndOfFrame();

    size_t LiveCount() const { return live_; }
    // Ends every routine; the engine's shutdown.
    void StopEverything();

  private:
    struct Entry {
        detail::RoutineRecord* record;
        uint32_t token;
    };
    struct TimeEntry {
        double due;
        uint64_t sequence;
        detail::RoutineRecord* record;
        uint32_t token;
    };
    struct OpEntry {
        AsyncOperationPtr op;
        detail::RoutineRecord* record;
        uint32_t token;
    };
    detail::RoutineRecord* Allocate();
    void Release(detail::RoutineRecord* record);
    void Execute(detail::RoutineRecord* record) {
        record->state = detail::RoutineRecord::State::Running;
        record->handle.resume();
        // Every suspension goes through a wait, which leaves it Waiting; so
        // anything else means it reached its end (still Running) or was asked
        // to stop while running (Stopping).
        if (record->state != detail::RoutineRecord::State::Waiting) {
            Finish(record);
        }
    }
    void Finish(detail::RoutineRecord* record);
    void DetachChild(detail::RoutineRecord* record);
    // Every wait takes a new token and leaves exactly one entry, and every
    // stop, pause or release takes another: an entry is live exactly when its
    // token is still the record's.
    static bool Valid(const detail::RoutineRecord* record, uint32_t token) {
        return record->token == token;
    }
    static void PushHeap(std::vector<TimeEntry>& heap, TimeEntry entry);
    void PopDue(std::vector<TimeEntry>& heap, double now);

    // Records live in blocks so that neighbouring routines share cache lines;
    // a record never moves, so handles may point at it.
    std::vector<std::unique_ptr<detail::RoutineRecord[]>> blocks_;
    std::vector<detail::RoutineRecord*> all_;
    std::vector<detail::RoutineRecord*> free_;
    size_t live_ = 0;

    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    uint64_t sequence_ = 0;

    std::vector<TimeEntry> timeHeap_, realtimeHeap_;
    std::vector<TimeEntry> timeStaged_, realtimeStaged_;
    std::vector<Entry> nextFrame_, nextFrameStaged_;
    std::vector<Entry> endOfFrame_, endOfFrameRunning_;
    std::vector<OpEntry> ops_, opsStaged_;
    std::vector<Entry> runNow_;
};

}  // namespace platform
