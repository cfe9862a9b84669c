#pragma once
// Internal: the engine's calls for its own parts (components and scripts as
// they become live or are destroyed, routines and scheduled calls, the static
// facades, tools that set the clock). Game code reaches the engine through the
// public API only (docs/cheatsheet.md).
#include <memory>
#include <string_view>

#include "platform/core/Engine.h"

namespace platform::detail {

class EngineAccess {
  public:
    // A script became enabled and active (it waits for the next start step
    // when it has not started), or stopped being so.
    static void ScriptBecameLive(Engine& engine, Script* script) {
        engine.ScriptBecameLive(script);
    }
    static void ScriptStoppedLive(Engine& engine, Script* script) {
        engine.ScriptStoppedLive(script);
    }
    // Queues `object` for destruction at the end of the frame.
    static void QueueDestroy(Engine& engine, Object* object) { engine.QueueDestroy(object); }
    // Queues a load of `name` (SceneManager's contract); false when refused.
    static bool RequestLoad(Engine& engine, std::string_view name, LoadMode mode,
                            std::shared_ptr<SceneLoadOperation> op) {
        return engine.RequestLoad(name, mode, std::move(op));
    }
    // A background load of `name` still waiting to activate, else null.
    static std::shared_ptr<SceneLoadOperation> QueuedBackgroundLoad(Engine& engine,
                                                                    std::string_view name) {
        return engine.QueuedBackgroundLoad(name);
    }
    static RoutineScheduler& Routines(Engine& engine) { return *engine.routines_; }
    static CallScheduler& Calls(Engine& engine) { return *engine.calls_; }
    // The clock's state, writable (the Time facade, tools and tests that set it).
    static TimeState& MutableTime(Engine& engine) { return engine.time_; }
};

}  // namespace platform::detail
