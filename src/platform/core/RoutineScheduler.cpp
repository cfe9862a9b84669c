// The routine scheduler: see detail/RoutineScheduler.h for its guarantees.
// Every resume goes through Execute(), which marks the record as Running so
// that a stop asked from inside the routine is deferred until it suspends.
#include "platform/core/detail/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Script.h"

namespace platform {

using detail::RoutineRecord;
using State = RoutineRecord::State;

namespace {
// Clock values are sums of frame steps; a wait of exactly N frames must not
// slip to N + 1 through rounding.
constexpr double kTimeEpsilon = 1e-9;

bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}
}  // namespace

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
    r->state = State::Running;
    handle.promise().record = r;
    handle.promise().scheduler = this;
    if (owner) {
        r->ownerIndex = owner->routines_.size();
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
    DetachChild(r);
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

void RoutineScheduler::PushHeap(std::vector<TimeEntry>& heap, TimeEntry entry) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), [](auto& a, auto& b) { return Later(a, b); });
}

void RoutineScheduler::WaitTime(RoutineRecord* r, double seconds, bool realtime) {
    if (r->state == State::Stopping) {
        return;  // it ends when Execute sees it suspended
    }
    r->state = State::Waiting;
    ++r->token;
    double base = realtime ? unscaledTime_ : time_;
    (realtime ? realtimeStaged_ : timeStaged_)
        .push_back({base + seconds, ++sequence_, r, r->token});
}

void RoutineScheduler::WaitOperation(RoutineRecord* r, AsyncOperationPtr op) {
    if (r->state == State::Stopping) {
        return;  // it ends when Execute sees it suspended
    }
    r->state = State::Waiting;
    ++r->token;
    opsStaged_.push_back({std::move(op), r, r->token});
}

void RoutineScheduler::WaitRoutine(RoutineRecord* r, RoutineRecord* child) {
    if (r->state == State::Stopping) {
        return;  // it ends when Execute sees it suspended
    }
    r->state = State::Waiting;
    ++r->token;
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
    for (auto& e : timeStaged_) {
        PushHeap(timeHeap_, e);
    }
    timeStaged_.clear();
    for (auto& e : realtimeStaged_) {
        PushHeap(realtimeHeap_, e);
    }
    realtimeStaged_.clear();
    // nextFrame_ is empty here (the routine step drains it), so a swap hands
    // last frame's waits over without copying.
    if (nextFrame_.empty()) {
        nextFrame_.swap(nextFrameStaged_);
    } else {
        nextFrame_.insert(nextFrame_.end(), nextFrameStaged_.begin(), nextFrameStaged_.end());
        nextFrameStaged_.clear();
    }
    ops_.insert(ops_.end(), std::make_move_iterator(opsStaged_.begin()),
                std::make_move_iterator(opsStaged_.end()));
    opsStaged_.clear();
}

void RoutineScheduler::PopDue(std::vector<TimeEntry>& heap, double now) {
    auto cmp = [](auto& a, auto& b) { return Later(a, b); };
    while (!heap.empty() && heap.front().due <= now + kTimeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), cmp);
        TimeEntry e = heap.back();
        heap.pop_back();
        if (Valid(e.record, e.token)) {
            runNow_.push_back({e.record, e.token});
        }
    }
}

void RoutineScheduler::StepRoutines() {
    // Gather first, then run: routines run here may add waits, which are
    // staged for the next frame and never seen in this step.
    // The next-frame waits run straight from their list: waits they begin go
    // to the staged list, never to this one.
    // Nothing in this step adds to nextFrame_ (waits go to the staged list),
    // so its bounds may be read once.
    const Entry* entries = nextFrame_.data();
    const size_t count = nextFrame_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry e = entries[i];
        if (Valid(e.record, e.token)) {
            Execute(e.record);
        }
    }
    nextFrame_.clear();
    runNow_.clear();
    PopDue(timeHeap_, time_);
    PopDue(realtimeHeap_, unscaledTime_);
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
    endOfFrameRunning_.swap(endOfFrame_);
    for (size_t i = 0; i < endOfFrameRunning_.size(); ++i) {
        Entry e = endOfFrameRunning_[i];
        if (Valid(e.record, e.token)) {
            Execute(e.record);
        }
    }
    endOfFrameRunning_.clear();
}

}  // namespace platform
