/*
 * Runs a script's routines and delayed calls by handing them to the current engine's schedulers;
 * the script itself keeps only a list of its routine records. Calls made by name are first
 * resolved into a BoundCall, which is then invoked at once or scheduled. Handles are acted on only
 * when their record names this script as owner.
 */
#include "platform/core/Script.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NamedCall.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/detail/CallScheduler.h"
#include "platform/core/detail/EngineAccess.h"
#include "platform/core/detail/RoutineScheduler.h"

namespace platform {

Script::~Script() {
    if (!routines_.empty()) {
        // TryCurrent() lets a script be destroyed when no engine runs; the owners are still
        // cleared below.
        if (Engine* e = Engine::TryCurrent()) {
            detail::EngineAccess::Routines(*e).StopAll(this);
        }
        // A routine whose code is running right now (it destroyed its own
        // script) ends when it suspends; it must not reach back to this
        // script then.
        for (detail::RoutineRecord* r : routines_) {
            r->owner = nullptr;
        }
    }
}

RoutineHandle Script::StartRoutine(Routine routine) {
    if (!routine) {
        return {};
    }
    if (!Owner().ActiveInHierarchy() || destroyed_) {
        Log::Warning("routine not started: object " + Owner().Path() + " is inactive");
        return {};
    }
    // Release() gives up the routine's hold on its code, so `routine` must not be used after this.
    return detail::EngineAccess::Routines(Engine::Current()).Start(routine.Release(), this, "");
}

bool Script::CanStartRoutines() const {
    return Owner().ActiveInHierarchy() && !destroyed_;
}

// Makes none of the checks of StartRoutine(Routine), so the caller has to ask CanStartRoutines()
// first and pass a routine that is not empty.
RoutineHandle Script::StartRoutineNamed(Routine routine, const std::string& name) {
    return detail::EngineAccess::Routines(Engine::Current()).Start(routine.Release(), this, name);
}

RoutineHandle Script::StartRoutine(std::string_view name, const MethodArg& arg) {
    BoundCall call;
    std::string error;
    if (!ResolveNamedCall(*this, {name, NamedKinds::Routine}, call, error)) {
        Log::Error(error);
        return {};
    }
    // Stays an empty handle unless Invoke fills it in.
    RoutineHandle started;
    switch (call.Invoke(arg, error, &started)) {
        case CallOutcome::Done:
            break;
        case CallOutcome::Refused:
            Log::Error(error);
            break;
        case CallOutcome::Inactive:
            Log::Warning(error);
            break;
    }
    return started;
}

void Script::StopRoutine(std::string_view name) {
    // Copy: stopping edits routines_.
    auto records = routines_;
    for (auto* rec : records) {
        // Several routines may share a name: with two under "Blink" and one under "Fade", stopping
        // "Blink" ends two.
        if (rec->owner == this && rec->name == name) {
            detail::EngineAccess::Routines(Engine::Current()).Stop(rec);
        }
    }
}

void Script::StopRoutine(RoutineHandle routine) {
    // IsRunning() comes first so that Record() is followed only for a live routine; another
    // script's handle is ignored silently.
    if (routine.IsRunning() && routine.Record()->owner == this) {
        detail::EngineAccess::Routines(Engine::Current()).Stop(routine.Record());
    }
}

void Script::StopAllRoutines() {
    // With nothing to stop, no engine is needed.
    if (!routines_.empty()) {
        detail::EngineAccess::Routines(Engine::Current()).StopAll(this);
    }
}

void Script::PauseRoutine(RoutineHandle routine) {
    if (routine.IsRunning() && routine.Record()->owner == this) {
        detail::EngineAccess::Routines(Engine::Current()).Pause(routine.Record());
    }
}

void Script::ResumeRoutine(RoutineHandle routine) {
    if (routine.IsPaused() && routine.Record()->owner == this) {
        detail::EngineAccess::Routines(Engine::Current()).Resume(routine.Record());
    }
}

void Script::ScheduleCall(std::string_view method, float delay, float repeatEvery) {
    BoundCall call;
    std::string error;
    // Resolving now reports an unknown name here, not when the call falls due.
    if (!ResolveNamedCall(*this, {method, NamedKinds::Method}, call, error)) {
        Log::Error("cannot schedule \"" + std::string(method) + "\": " + error);
        return;
    }
    // Delays count from the time passed here: at 10 s, a delay of 2 and a repeat of 0.5 ask for
    // calls at 12, 12.5 and 13.
    detail::EngineAccess::Calls(Engine::Current())
        .Schedule(this, call, Time::SecondsPrecise(), delay, repeatEvery);
}

void Script::CancelCall(std::string_view method) {
    detail::EngineAccess::Calls(Engine::Current()).Cancel(this, method);
}

void Script::CancelAllCalls() {
    detail::EngineAccess::Calls(Engine::Current()).CancelAll(this);
}

bool Script::IsCallScheduled(std::string_view method) const {
    return detail::EngineAccess::Calls(Engine::Current()).IsScheduled(this, method);
}

bool Script::CallMethod(std::string_view name, const MethodArg& arg) {
    BoundCall call;
    std::string error;
    // Invoke runs only if the name resolved, and `error` comes from whichever step failed. Unlike
    // the named StartRoutine, an Inactive outcome is logged as an error too.
    if (!ResolveNamedCall(*this, {name, NamedKinds::Method}, call, error) ||
        call.Invoke(arg, error) != CallOutcome::Done) {
        Log::Error(error);
        return false;
    }
    return true;
}

}  // namespace platform
