#pragma once
// Routines: resumable tasks of a script, written as C++20 coroutines.
//
//   Routine EpisodeOne::GateOpen() {
//       co_await Wait(5.75f);
//       gate->Play();
//   }
//
// A routine starts when a script starts it (StartRoutine) and runs at once up
// to its first wait. What it may wait for:
//   co_await Wait(s)          s seconds of scaled game time;
//   co_await WaitRealtime(s)  s seconds of unscaled time;
//   co_await NextFrame()      the routine step of the next frame;
//   co_await EndOfFrame()     the end of the current frame;
//   co_await op               a std::shared_ptr to an AsyncOperation (scene
//                             load, web request), polled once per frame;
//   co_await Child()          another routine, started at once; or a
//                             RoutineHandle of one already running.
// A routine that takes arguments is made first and awaited after:
//   Routine fade = Fade(from, to);
//   co_await std::move(fade);
// (awaited in place, `co_await Fade(from, to)`, GCC 12 releases the argument
// copies twice; the RoutineAwaits test refuses it).
// A timed wait ends on the first frame, after the one that began it, whose
// clock is at or after its time. Waits allocate nothing: a routine's frame is
// allocated once, when it is made.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/core/AsyncOperation.h"
#include "platform/core/detail/RoutineFrames.h"
#include "platform/core/detail/RoutineRecord.h"

namespace platform {

class RoutineScheduler;

struct WaitSeconds {
    double seconds;
};
struct WaitRealtimeSeconds {
    double seconds;
};
struct WaitNextFrame {};
struct WaitEndOfFrame {};

// Seconds of scaled game time.
inline WaitSeconds Wait(double seconds) {
    return {seconds};
}
// Seconds of unscaled (real) time.
inline WaitRealtimeSeconds WaitRealtime(double seconds) {
    return {seconds};
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitEndOfFrame EndOfFrame() {
    return {};
}

// A started routine, as long as it runs (also while paused). Empty once the
// routine has ended or was stopped.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit operator bool() const { return IsRunning(); }
    // True while the routine exists (waiting, running or paused).
    bool IsRunning() const;
    bool IsPaused() const;

  private:
    friend struct detail::RoutineRecord;
    friend class RoutineScheduler;
    friend class Routine;
    friend class Script;
    detail::RoutineRecord* Record() const;
    RoutineHandle(detail::RoutineRecord* r, uint32_t g) : record_(r), generation_(g) {}
    detail::RoutineRecord* record_ = nullptr;
    uint32_t generation_ = 0;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct TimeAwaiter {
        double seconds;
        bool realtime;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };
    // Inlined into the routine's body: the wait a routine may begin every
    // frame only marks its record; the scheduler lists it once the resume
    // returns.
    struct NextFrameAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };
    struct EndOfFrameAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };
    struct OperationAwaiter {
        AsyncOperationPtr op;
        bool await_ready() const noexcept { return !op || op->IsDone(); }
        void await_suspend(Handle h) const;
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        Handle child;  // owned until started
        RoutineHandle running;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    // Marks the routine as over, so that the scheduler ends it once the resume
    // that reached its end returns.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Both are set when the routine is started.
        detail::RoutineRecord* record = nullptr;
        RoutineScheduler* scheduler = nullptr;

        // Frames are kept for the next routine of their size (detail/RoutineFrames.h),
        // so a routine started again and again allocates once.
        static void* operator new(std::size_t bytes) { return detail::AllocateRoutineFrame(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            detail::FreeRoutineFrame(frame, bytes);
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception();

        TimeAwaiter await_transform(WaitSeconds w) { return {w.seconds, false}; }
        TimeAwaiter await_transform(WaitRealtimeSeconds w) { return {w.seconds, true}; }
        NextFrameAwaiter await_transform(WaitNextFrame) { return {}; }
        EndOfFrameAwaiter await_transform(WaitEndOfFrame) { return {}; }
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        OperationAwaiter await_transform(const std::shared_ptr<Op>& op) {
            return {std::static_pointer_cast<AsyncOperation>(op)};
        }
        ChildAwaiter await_transform(Routine&& child) { return {child.Release(), {}}; }
        ChildAwaiter await_transform(RoutineHandle running) { return {nullptr, running}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.Release()) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine (to the scheduler).
    Handle Release() noexcept {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_ = nullptr;
};

inline void Routine::FinalAwaiter::await_suspend(Handle h) const noexcept {
    h.promise().record->state = detail::RoutineRecord::State::Stopping;
}

inline void Routine::NextFrameAwaiter::await_suspend(Handle h) const noexcept {
    // A routine stopped while running stays Stopping and ends instead.
    detail::RoutineRecord::State& state = h.promise().record->state;
    if (state == detail::RoutineRecord::State::Running) {
        state = detail::RoutineRecord::State::NextFrame;
    }
}

}  // namespace platform
