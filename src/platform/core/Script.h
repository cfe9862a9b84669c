#pragma once
// The base of every game script. On top of the component lifecycle
// (Component.h) the engine calls, on the game thread and in the frame order of
// ARCHITECTURE.md:
//
//   OnStart            once, at the start step of the first frame that finds
//                      the script enabled and active, before its first OnUpdate;
//   OnFixedUpdate      on every fixed (physics) step;
//   OnTrigger*/OnCollision*   contacts found on that step (physics module);
//   OnUpdate           every frame;
//   OnRootMotion       on each root-motion step of the object's animator;
//   OnLateUpdate       every frame, after every update, routine and animation;
//   OnDebugOverlay     in each debug-overlay pass (only while the overlay is
//                      shown: a window draws it, or the trace listens);
//   OnApplicationPause when the application goes to the background (true) or
//                      comes back (false).
//
// Only scripts that are enabled, active and started get the per-frame calls.
// Routines and scheduled calls of a script end with it, and when its object
// is deactivated.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Collider;
struct Collision;
namespace detail {
struct RoutineRecord;
}

class Script : public Component {
  public:
    ~Script() override;

    // Per-frame calls; see the block above. Public so that engine modules can
    // deliver them; scripts override what they need.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnRootMotion() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDebugOverlay() {}

    bool Started() const { return started_; }

    // --- routines ----------------------------------------------------------
    // Starts `routine` now; it runs up to its first wait. An inactive object
    // starts nothing (a warning is logged) and an empty handle is returned.
    RoutineHandle StartRoutine(Routine routine);
    // Starts the routine registered under `name` for this script's type.
    // An unknown name is logged as an error and nothing starts.
    RoutineHandle StartRoutine(std::string_view name, const MethodArg& arg = {});
    // Ends every routine this script started under `name`.
    void StopRoutine(std::string_view name);
    // Ends one routine.
    void StopRoutine(RoutineHandle routine);
    // Ends every routine of this script, paused ones included.
    void StopAllRoutines();
    // Holds a routine where it stands; ResumeRoutine runs it on from there
    // (the wait it was in is abandoned).
    void PauseRoutine(RoutineHandle routine);
    void ResumeRoutine(RoutineHandle routine);
    // Number of routines this script has (waiting, running or paused).
    size_t RoutineCount() const { return routines_.size(); }

    // --- scheduled calls ------------------------------------------------------
    // Calls the registered method `method` after `delay` seconds of scaled
    // time, then every `repeatEvery` seconds when that is above 0, until
    // cancelled or the script is destroyed. An unknown name is logged.
    void ScheduleCall(std::string_view method, float delay, float repeatEvery = 0.0f);
    void CancelCall(std::string_view method);
    void CancelAllCalls();
    bool IsCallScheduled(std::string_view method) const;

    // Calls the registered method `name` now; false (and an error in the log)
    // when this script's type has no such method.
    bool CallMethod(std::string_view name, const MethodArg& arg = {});

    // --- shortcuts to the owner ----------------------------------------------
    template <class T>
    T* GetComponent() const {
        return Owner().GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return Owner().GetComponentInChildren<T>(includeInactive);
    }

  protected:
    Script() { isScript_ = true; }

  private:
    friend class BoundCall;
    friend class Engine;
    friend class RoutineScheduler;
    friend class Component;

    // Whether a routine may start now (the object active, the script not
    // being destroyed).
    bool CanStartRoutines() const;
    // Starts `routine` under `name` (StopRoutine(name) ends it).
    RoutineHandle StartRoutineNamed(Routine routine, const std::string& name);

    bool started_ = false;
    bool pendingStart_ = false;
    // Slots in the engine's lists of running scripts (every one, then one
    // list per per-frame hook); -1 when not listed.
    int slots_[5] = {-1, -1, -1, -1, -1};
    std::vector<detail::RoutineRecord*> routines_;
};

}  // namespace platform
