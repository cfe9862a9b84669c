// The routine scheduler: see detail/RoutineScheduler.h for its guarantees.
// Every resume goes through Run(), which marks the record as Running so
// that a stop asked from inside the routine is deferred until it suspends.
// Waits only list an entry with the record's current token; the token moves
// on whenever the routine is woken by anything but that entry (stop, pause,
// release, the end of the child it waited for), which is what makes every
// other entry of it stale.
#include "platform/core/detail/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Script.h"
#include "platform/core/detail/DueTime.h"

namespace platform {

using detail::RoutineEntry;
using detail::RoutineRecord;
using State = RoutineRecord::State;

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineRecord* RoutineScheduler::Allocate() {
    if (free_.empty()) {
        constexpr size_t kBlock = 256;
        blocks_.push_back(std::make_unique<RoutineRecord[]>(kBlock));
        for (size_t i = kBlock; i-- > 0;) {
            all_.push_back(&blocks_.back()[i]);
            free_.push_back(&blocks_.back()[i]);
        }
    }
    RoutineRecord* r = free_.back();
    free_.pop_back();
    ++live_;
    return r;
}

void RoutineScheduler::Release(RoutineRecord* r) {
    DetachChild(r);
    if (r->owner) {
        auto& list = r->owner->routines_;
        // Swap-remove; the moved record learns its new index.
        size_t i = r->ownerIndex;
        if (i < list.size() && list[i] == r) {
            list[i] = list.back();
            list[i]->ownerIndex = i;
            list.pop_back();
        }
    }
    if (r->handle) {
        r->handle.destroy();
    }
    r->handle = nullptr;
    r->owner = nullptr;
    r->name.clear();
    r->waiter = nullptr;
    r->awaiting = nullptr;
    r->state = State::Free;
    ++r->token;
    if (++r->generation == 0) {
        r->generation = 1;
    }
    free_.push_back(r);
    --live_;
}

RoutineHandle RoutineScheduler::Start(Routine::Handle handle, Script* owner, std::string name) {
    RoutineRecord* r = Allocate();
    r->handle = handle;
    r->owner = owner;
    r->name = std::move(name);
    handle.promise().record = r;
    handle.promise().scheduler = this;
    if (owner) {
        r->ownerIndex = owner->routines_.size();
        // Room for a few at once from the first: a script that runs a second
        // routine beside its first (a dwell and its lock) grows the list once,
        // not at the moment the player presses.
        if (owner->routines_.capacity() == 0) {
            owner->routines_.reserve(4);
        }
        owner->routines_.push_back(r);
    }
    RoutineHandle h(r, r->generation);
    Execute(r);
    return h;
}

void RoutineScheduler::Finish(RoutineRecord* r) {
    RoutineRecord* waiter = r->waiter;
    uint32_t waiterToken = waiter ? waiter->token : 0;
    Release(r);
    // The routine that waited for this one runs on at once, as the end of a
    // child is part of the parent's step.
    if (waiter && waiter->token == waiterToken && waiter->state == State::Waiting) {
        ++waiter->token;
        waiter->awaiting = nullptr;
        Execute(waiter);
    }
}

void RoutineScheduler::Stop(RoutineRecord* r) {
    if (r->state == State::Free) {
        return;
    }
    if (r->state == State::Running || r->state == State::Stopping) {
        r->state = State::Stopping;
        return;
    }
    Release(r);
}

void RoutineScheduler::Pause(RoutineRecord* r) {
    if (r->state != State::Waiting) {
        return;
    }
    ++r->token;  // drops whatever it waited for
    DetachChild(r);
    r->state = State::Paused;
}

void RoutineScheduler::Resume(RoutineRecord* r) {
    if (r->state != State::Paused) {
        return;
    }
    Execute(r);
}

void RoutineScheduler::DetachChild(RoutineRecord* r) {
    // A routine stopped or paused while waiting for a child leaves the child
    // running on its own.
    if (r->awaiting && r->awaiting->generation == r->awaitingGeneration &&
        r->awaiting->waiter == r) {
        r->awaiting->waiter = nullptr;
    }
    r->awaiting = nullptr;
}

void RoutineScheduler::StopAll(Script* owner) {
    // Back to front: Release swap-removes, moving an already visited record
    // into the visited slot. Executing records stay listed (flagged) and end
    // when they suspend.
    auto& list = owner->routines_;
    for (size_t k = list.size(); k-- > 0;) {
        if (k < list.size()) {
            Stop(list[k]);
        }
    }
}

void RoutineScheduler::StopEverything() {
    for (RoutineRecord* p : all_) {
        p->waiter = nullptr;
        p->awaiting = nullptr;
    }
    for (RoutineRecord* p : all_) {
        if (p->state != State::Free && p->state != State::Running && p->state != State::Stopping) {
            Release(p);
        }
    }
}

void RoutineScheduler::WaitTime(RoutineRecord* r, double seconds, bool realtime) {
    double base = realtime ? unscaledTime_ : time_;
    (realtime ? realtimeStaged_ : timeStaged_)
        .push_back({base + seconds, detail::ReadyTime(base, seconds), ++sequence_, r, r->token});
}

void RoutineScheduler::WaitOperation(RoutineRecord* r, AsyncOperationPtr op) {
    opsStaged_.push_back({std::move(op), r, r->token});
}

void RoutineScheduler::WaitRoutine(RoutineRecord* r, RoutineRecord* child) {
    if (r->state == State::Stopping) {
        return;  // it ends when Execute sees it suspended
    }
    child->waiter = r;
    r->awaiting = child;
    r->awaitingGeneration = child->generation;
}

void RoutineScheduler::RunOn(RoutineRecord* r) {
    Execute(r);
}

void RoutineScheduler::BeginFrame(double time, double unscaledTime, long /*frame*/) {
    time_ = time;
    unscaledTime_ = unscaledTime;
    for (const TimeEntry& e : timeStaged_) {
        timeWheel_.Insert(e);
    }
    timeStaged_.clear();
    for (const TimeEntry& e : realtimeStaged_) {
        realtimeWheel_.Insert(e);
    }
    realtimeStaged_.clear();
    // nextFrame_ holds the routines that went on waiting from its own walk;
    // the waits begun anywhere else last frame join them.
    if (nextFrame_.Empty()) {
        nextFrame_.Swap(nextFrameStaged_);
    } else {
        nextFrame_.Append(nextFrameStaged_);
        nextFrameStaged_.Clear();
    }
    ops_.insert(ops_.end(), std::make_move_iterator(opsStaged_.begin()),
                std::make_move_iterator(opsStaged_.end()));
    opsStaged_.clear();
}

void RoutineScheduler::TakeDue(detail::TimingWheel<TimeEntry>& wheel, double now) {
    due_.clear();
    wheel.TakeDue(now, due_);
    for (const TimeEntry& e : due_) {
        if (Valid(e.record, e.token)) {
            runNow_.push_back({e.record, e.token});
        }
    }
}

void RoutineScheduler::StepRoutines() {
    // Gather first, then run: routines run here may add waits, which are
    // staged for the next frame and never seen in this step. The next-frame
    // list is walked in place, nothing in this step adds to it, and a routine
    // that waits for the next frame again is written back over the entries
    // already walked.
    RoutineEntry* kept = nextFrame_.begin();
    for (const RoutineEntry* e = nextFrame_.begin(); e != nextFrame_.end(); ++e) {
        if (e->Live()) {
            RoutineRecord* r = e->record;
            if (Run(r)) {
                *kept++ = {r, r->token};
            }
        }
    }
    nextFrame_.Truncate(kept);
    runNow_.clear();
    TakeDue(timeWheel_, time_);
    TakeDue(realtimeWheel_, unscaledTime_);
    if (!ops_.empty()) {
        size_t keep = 0;
        for (size_t i = 0; i < ops_.size(); ++i) {
            OpEntry& e = ops_[i];
            if (!Valid(e.record, e.token)) {
                continue;
            }
            if (e.op->IsDone()) {
                runNow_.push_back({e.record, e.token});
            } else {
                if (keep != i) {
                    ops_[keep] = std::move(e);
                }
                ++keep;
            }
        }
        ops_.resize(keep);
    }
    // Index loop: Execute may (through a finished child) touch runNow_ only
    // via new waits, which go to the staged lists.
    for (size_t i = 0; i < runNow_.size(); ++i) {
        Entry e = runNow_[i];
        if (Valid(e.record, e.token)) {
            Execute(e.record);
        }
    }
    runNow_.clear();
}

void RoutineScheduler::StepEndOfFrame() {
    // Waits begun here go to the (now empty) list for the next frame's end.
    endOfFrameRunning_.Swap(endOfFrame_);
    for (const Entry& e : endOfFrameRunning_) {
        if (e.Live()) {
            Execute(e.record);
        }
    }
    endOfFrameRunning_.Clear();
}

}  // namespace platform
