#pragma once
// Internal: the engine's routine scheduler.
//
// Guarantees:
// - a waiting routine costs nothing per frame: timed waits sit in a timing
//   wheel (one per clock, detail/TimingWheel.h) and a frame looks only at the
//   slots its clock step passes over;
// - a wait begun in frame F is first examined in frame F + 1, so a wait never
//   ends in the frame that began it (Wait(0) means the next frame);
// - waits allocate nothing in steady state: records are pooled, lists keep
//   their capacity, and stale entries (of routines stopped, paused or run on
//   since) are recognised by a token and skipped;
// - a wait only appends an entry (or, for the next frame, marks the record):
//   whether the routine went on waiting, ended or was stopped is settled by
//   Run once the resume returns;
// - routines that wait frame after frame keep their place in the next-frame
//   list, so the common case writes no list but the one being walked; the
//   order is fixed: those that waited the frame before too, in their order,
//   then those that began waiting elsewhere, in the order they began;
// - a routine is never destroyed while its own code runs: a stop asked from
//   inside it takes effect as soon as it suspends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Routine.h"
#include "platform/core/detail/RoutineQueue.h"
#include "platform/core/detail/RoutineRecord.h"
#include "platform/core/detail/TimingWheel.h"

namespace platform {

class Script;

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
    void WaitEndOfFrame(detail::RoutineRecord* record) { endOfFrame_.Push(record); }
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
    using Entry = detail::RoutineEntry;
    struct TimeEntry {
        double due;    // the order of waits due in one frame
        double ready;  // when it counts as over (detail/DueTime.h)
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
    // Resumes `record` and settles what it did: true when it now waits for
    // the next frame, which the caller must list.
    bool Run(detail::RoutineRecord* record) {
        using State = detail::RoutineRecord::State;
        record->state = State::Running;
        record->handle.resume();
        const State now = record->state;
        if (now == State::NextFrame) [[likely]] {
            record->state = State::Waiting;
            return true;
        }
        // Still Running: it suspended in another wait, whose entry is already
        // listed. Stopping: it was stopped meanwhile or reached its end.
        if (now == State::Running) {
            record->state = State::Waiting;
            return false;
        }
        Finish(record);
        return false;
    }
    void Execute(detail::RoutineRecord* record) {
        if (Run(record)) {
            nextFrameStaged_.Push(record);
        }
    }
    void Finish(detail::RoutineRecord* record);
    void DetachChild(detail::RoutineRecord* record);
    static bool Valid(const detail::RoutineRecord* record, uint32_t token) {
        return record->token == token;
    }
    void TakeDue(detail::TimingWheel<TimeEntry>& wheel, double now);

    // Records live in blocks so that neighbouring routines share cache lines;
    // a record never moves, so handles may point at it.
    std::vector<std::unique_ptr<detail::RoutineRecord[]>> blocks_;
    std::vector<detail::RoutineRecord*> all_;
    std::vector<detail::RoutineRecord*> free_;
    size_t live_ = 0;

    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    uint64_t sequence_ = 0;

    detail::TimingWheel<TimeEntry> timeWheel_, realtimeWheel_;
    std::vector<TimeEntry> due_;
    std::vector<TimeEntry> timeStaged_, realtimeStaged_;
    detail::RoutineQueue nextFrame_, nextFrameStaged_;
    detail::RoutineQueue endOfFrame_, endOfFrameRunning_;
    std::vector<OpEntry> ops_, opsStaged_;
    std::vector<Entry> runNow_;
};

}  // namespace platform
