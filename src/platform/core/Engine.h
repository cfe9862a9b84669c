#pragma once
// The engine: one game thread steps frames, each in this fixed order
//   1 clock            2 scene activation     3 start step
//   4 fixed steps (scripts' fixed update, then systems: physics contacts)
//   5 input            6 update               7 scheduled calls
//   8 routines         9 animation and tweens 10 late update
//   11 the debug overlay (while shown), drawing  12 end-of-frame routines
//   13 deferred destruction
// Engine modules (physics, animation, ...) join the frame as systems, made on
// first use through System<T>() and living as long as the engine.
//
// Scripts reach the current engine through the static facades (Time,
// SceneManager, PreferenceStore::Current(), Services, ...), as an immediate-mode
// interface library keeps one current context. The engine owns what they
// reach: its weak-reference table, its values of the engine statics
// (EngineStatics.h), the listeners of every static notification and its
// services, so two engines may live in one process (two test worlds) without
// seeing each other's. A new engine becomes current; Step() and the other
// calls that run scripts make their engine current for their duration.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Macros.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace platform {

class Script;
namespace detail {
class EngineAccess;
class EngineContext;
class SceneLoadQueue;
struct PendingLoad;
}  // namespace detail
class RoutineScheduler;
class CallScheduler;
class SceneFile;

struct EngineOptions {
    double fps = 60.0;                    // fixed-step clock rate
    std::filesystem::path dataDirectory;  // empty: Paths::DataDirectory()
    std::unique_ptr<Clock> clock;         // null: FixedStepClock(fps)
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; asserts that one is.
    static Engine& Current();
    // The current engine, or null while none is.
    static Engine* TryCurrent();
    // Makes this engine the one the static facades reach until another is made
    // current (a new engine is; Step() is for its frame and puts back the one
    // that was current). For tests and tools that drive two engines at once.
    void MakeCurrent();

    // Runs one frame.
    void Step();
    // Runs frames until `seconds` of unscaled time have passed since the start.
    void RunUntil(double seconds);
    void RunFrames(int frames);
    // Step 6 alone: every running script's OnUpdate. For benchmarks and tools
    // that measure one stage; a game only ever calls Step().
    void DispatchUpdates();
    // Step 8 alone: the routines that are due. For benchmarks, as above.
    void DispatchRoutines();
    // Destroys every object (disable and destroy calls) and stops the systems'
    // work; the engine can still be stepped afterwards, with nothing in it.
    void Shutdown();

    // The clock of the frame being run (Time.h reads it for scripts).
    const TimeState& GetTime() const { return time_; }
    // The player's preferences (PreferenceStore::Current() for scripts).
    PreferenceStore& Preferences() { return *preferences_; }

    // The application goes to the background (true) or comes back (false).
    // Scripts get OnApplicationPause; while paused only real time advances.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }

    // The system of type T, made (with this engine current) on first use; it
    // lives as long as the engine.
    template <class T>
    T& System() {
        auto it = systems_.find(typeid(T));
        if (it == systems_.end()) {
            CurrentScope scope(*this);
            auto made = std::make_unique<T>();
            T* raw = made.get();
            AddSystem(typeid(T), std::move(made));
            return *raw;
        }
        return static_cast<T&>(*it->second);
    }
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // --- scenes (see SceneManager.h for the contract) -----------------------
    Scene& ActiveScene() { return *active_; }
    Scene& LongLivedScene() { return *longLived_; }
    // Loaded scenes: the active one, then the long-lived one. A fixed pair, so
    // that the searches by name a script makes each time it needs a partner
    // allocate nothing.
    std::array<Scene*, 2> LoadedScenes();
    const std::vector<std::string>& BuildTable() const { return buildTable_; }
    // Replaces the build table (tests; the default is read from scenes/build.json).
    void SetBuildTable(std::vector<std::string> names);
    // Where scene files are read from (default: Paths::Scenes()).
    void SetScenesDirectory(std::filesystem::path dir) { scenesDir_ = std::move(dir); }
    const std::filesystem::path& ScenesDirectory() const { return scenesDir_; }
    // Loads scene content from `file` instead of scenes/<name>.json, under the
    // scene name `name` (which then need not be in the build table).
    bool LoadFromFile(const std::filesystem::path& file, std::string name);

  private:
    friend class detail::EngineAccess;
    bool RequestLoad(std::string_view name, LoadMode mode, std::shared_ptr<SceneLoadOperation> op);
    std::shared_ptr<SceneLoadOperation> QueuedBackgroundLoad(std::string_view name) const;
    void ScriptBecameLive(Script* script);
    void ScriptStoppedLive(Script* script);
    void QueueDestroy(Object* object);

    // Makes an engine current for one call, then puts back the one that was.
    class CurrentScope {
      public:
        explicit CurrentScope(Engine& engine);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

      private:
        detail::EngineContext* before_;
    };
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
    void ActivatePendingLoads();
    bool ActivateScene(detail::PendingLoad& load);
    void RunStartStep();
    void RunFixedSteps();
    // Whether anything shows this frame's overlay labels.
    bool OverlayShown() const;
    // The lists of running scripts: every one (for application pauses), and
    // one per per-frame hook with only the scripts that override it.
    enum RunList { kAllRunning, kUpdateList, kLateUpdateList, kFixedUpdateList, kOverlayList };
    static constexpr int kRunLists = 5;
    void ListRunning(Script* script);
    void UnlistRunning(Script* script);
    template <class F>
    void ForRunningScripts(RunList list, F&& f);
    template <class F>
    void ForSystems(F&& f);
    void CompactRunning();
    // This frame's scaled delta for `unscaled` real seconds, capped.
    double ScaledDelta(double unscaled) const;
    void DestroyQueued();
    void DestroyScene(Scene& scene);

    // First, so that it goes last: objects still being destroyed give their
    // handles back to it.
    std::unique_ptr<detail::EngineContext> context_;
    // The context current when this engine was made, current again when it goes.
    uint32_t madeFrom_ = 0;
    EngineOptions options_;
    std::unique_ptr<Clock> clock_;
    TimeState time_;
    std::unique_ptr<PreferenceStore> preferences_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<CallScheduler> calls_;
    std::map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> orderedSystems_;
    std::vector<EngineSystem*> systemsSnapshot_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> longLived_;
    std::vector<std::string> buildTable_;
    std::filesystem::path scenesDir_;
    std::unique_ptr<detail::SceneLoadQueue> loads_;

    std::vector<Script*> pendingStart_;
    std::vector<Script*> running_[kRunLists];
    int iterating_ = 0;
    bool runningDirty_ = false;
    std::vector<Ref<Object>> destroyQueue_;
    double fixedAccumulator_ = 0.0;
    bool paused_ = false;
};

}  // namespace platform

// Registers a function run whenever an Engine starts, for a cache that the
// engines of a process share (it is emptied so that a run never sees what an
// earlier one left). State that belongs to one engine (a script's statics) is
// kept per engine with REGISTER_ENGINE_STATICS (EngineStatics.h) instead.
#define REGISTER_STATIC_RESET(fn)                                                                  \
    static const ::platform::detail::StaticResetRegistrar DP_CONCAT(dpStaticReset_, __COUNTER__) { \
        fn                                                                                         \
    }
