/*
 * Joins the coroutine side of routines to the scheduler. Each awaiter here passes the suspended
 * routine's record, found through its promise, to the scheduler, which must have set both pointers
 * before the first resume. Handles refer to records by pointer and generation.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Script.h"
#include "platform/core/detail/RoutineScheduler.h"

namespace platform {

// The generation must match as well: a handle made at generation 3 reads as ended once its record
// has moved to 4.
bool RoutineHandle::IsRunning() const {
    return record_ && record_->generation == generation_ &&
           record_->state != detail::RoutineRecord::State::Free;
}

bool RoutineHandle::IsPaused() const {
    return IsRunning() && record_->state == detail::RoutineRecord::State::Paused;
}

detail::RoutineRecord* RoutineHandle::Record() const {
    return IsRunning() ? record_ : nullptr;
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check, a self-move would destroy the coroutine and then keep its dead handle.
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    // A routine made but never started is simply dropped.
    if (handle_) {
        handle_.destroy();
    }
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrowing recovers the exception's type, which works because the coroutine calls this
        // from inside its own handler.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string where = record && record->owner ? record->owner->Owner().Path() : "?";
    std::string name = record && !record->name.empty() ? record->name : "a routine";
    Log::Error(name + " of " + where + " failed: " + what);
}

void Routine::TimeAwaiter::await_suspend(Handle h) const {
    h.promise().scheduler->WaitTime(h.promise().record, seconds, realtime);
}

void Routine::EndOfFrameAwaiter::await_suspend(Handle h) const {
    h.promise().scheduler->WaitEndOfFrame(h.promise().record);
}

void Routine::OperationAwaiter::await_suspend(Handle h) const {
    h.promise().scheduler->WaitOperation(h.promise().record, op);
}

bool Routine::ChildAwaiter::await_suspend(Handle h) {
    RoutineScheduler& s = *h.promise().scheduler;
    detail::RoutineRecord* self = h.promise().record;
    if (child) {
        Handle c = child;
        // Start takes over the coroutine, so the awaiter lets go of it first.
        child = nullptr;
        running = s.Start(c, self->owner, "");
    }
    if (!running.IsRunning()) {
        return false;  // the child ended at once: carry on without suspending
    }
    s.WaitRoutine(self, running.Record());
    return true;
}

}  // namespace platform
