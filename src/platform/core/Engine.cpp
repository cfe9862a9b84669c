// The frame loop. What it guarantees:
// - the step order of Engine.h, every frame, on the game thread;
// - per-frame calls reach exactly the scripts that are live (enabled, active)
//   and started; scripts that become live mid-frame wait for the next start
//   step; the running list is compacted only between iterations, so scripts
//   may enable, disable or destroy anything from inside their calls;
// - scene activation happens only at step 2, never under a script's feet;
// - destruction is deferred to step 13 (also for objects destroyed there).
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Script.h"
#include "platform/core/Trace.h"
#include "platform/core/detail/CallScheduler.h"
#include "platform/core/detail/DueTime.h"
#include "platform/core/detail/EngineAccess.h"
#include "platform/core/detail/EngineContext.h"
#include "platform/core/detail/GameThread.h"
#include "platform/core/detail/PendingOutput.h"
#include "platform/core/detail/RoutineScheduler.h"
#include "platform/core/detail/SceneLoadQueue.h"

namespace platform {

namespace {
constexpr double kTimeEpsilon = detail::kClockSlack;
// Fixed steps one frame may run: the maximum delta over the default step, with
// room to spare. A smaller fixed delta gets no more; the time they could not
// cover is dropped rather than carried into the next frames (which would
// never catch up).
constexpr int kMaxFixedStepsPerFrame = 32;

std::vector<void (*)()>& SharedCacheResets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

namespace detail {
StaticResetRegistrar::StaticResetRegistrar(void (*reset)()) {
    SharedCacheResets().push_back(reset);
}
}  // namespace detail

Engine::CurrentScope::CurrentScope(Engine& engine) : before_(&detail::CurrentContext()) {
    detail::EngineContext::MakeCurrent(*engine.context_);
}

Engine::CurrentScope::~CurrentScope() {
    detail::EngineContext::MakeCurrent(*before_);
}

Engine::Engine(EngineOptions options)
    : context_(std::make_unique<detail::EngineContext>(this)), options_(std::move(options)) {
    // A data directory set before the engine was made (by a tool, a test) is
    // this engine's too unless it is given its own.
    const std::filesystem::path dataDirectory =
        options_.dataDirectory.empty() ? Paths::DataDirectory() : options_.dataDirectory;
    madeFrom_ = detail::CurrentContext().Id();
    detail::EngineContext::MakeCurrent(*context_);
    detail::SetGameThreadToCurrent();
    for (auto reset : SharedCacheResets()) {
        reset();
    }
    Paths::SetDataDirectory(dataDirectory);
    clock_ = options_.clock
                 ? std::move(options_.clock)
                 : std::make_unique<FixedStepClock>(options_.fps > 0 ? options_.fps : 60.0);
    routines_ = std::make_unique<RoutineScheduler>();
    loads_ = std::make_unique<detail::SceneLoadQueue>();
    calls_ = std::make_unique<CallScheduler>();
    active_ = std::make_unique<Scene>("", -1);
    longLived_ = std::make_unique<Scene>("LongLived", -1);
    scenesDir_ = Paths::Scenes();
    preferences_ = std::make_unique<PreferenceStore>(Paths::DataDirectory() / "prefs.json");
    preferences_->Load();

    // No table (a test's own scenes folder) is an empty one.
    if (std::filesystem::exists(scenesDir_ / "build.json")) {
        std::string error;
        if (auto names = SceneFile::ReadBuildTable(scenesDir_ / "build.json", error)) {
            buildTable_ = std::move(*names);
        } else {
            Log::Error(error);
        }
    }
}

Engine::~Engine() {
    detail::EngineContext* back = &detail::CurrentContext();
    if (back == context_.get()) {
        back = detail::EngineContext::Find(madeFrom_);
        if (!back) {
            back = &detail::EngineContext::Process();
        }
    }
    // Torn down as its own: its scripts' OnDestroy and its systems see its
    // statics and facades, whichever engine was current.
    detail::EngineContext::MakeCurrent(*context_);
    Shutdown();
    loads_.reset();
    orderedSystems_.clear();
    systems_.clear();
    routines_.reset();
    calls_.reset();
    active_.reset();
    longLived_.reset();
    detail::EngineContext::MakeCurrent(*back);
}

Engine& Engine::Current() {
    Engine* engine = detail::CurrentContext().Owner();
    assert(engine && "no Engine is current");
    return *engine;
}

Engine* Engine::TryCurrent() {
    return detail::CurrentContext().Owner();
}

void Engine::MakeCurrent() {
    detail::EngineContext::MakeCurrent(*context_);
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    systems_.emplace(type, std::move(system));
    orderedSystems_.push_back(raw);
    std::stable_sort(orderedSystems_.begin(), orderedSystems_.end(),
                     [](auto* a, auto* b) { return a->Order() < b->Order(); });
}

std::array<Scene*, 2> Engine::LoadedScenes() {
    return {active_.get(), longLived_.get()};
}

void Engine::SetBuildTable(std::vector<std::string> names) {
    buildTable_ = std::move(names);
}

bool Engine::RequestLoad(std::string_view name, LoadMode mode,
                         std::shared_ptr<SceneLoadOperation> op) {
    op->sceneName_ = std::string(name);
    if (std::find(buildTable_.begin(), buildTable_.end(), name) == buildTable_.end()) {
        Log::Error("cannot load scene \"" + std::string(name) +
                   "\": it is not in the build table (scenes/build.json); the current scene stays");
        op->failed_ = true;
        op->done_ = true;
        return false;
    }
    if (Trace::Enabled()) {
        Trace::Emit("scene.load", {{"scene", std::string(name)},
                                   {"mode", mode == LoadMode::Single ? "single" : "background"}});
    }
    loads_->Add(std::string(name), mode, std::move(op), scenesDir_ / (std::string(name) + ".json"),
                false);
    return true;
}

std::shared_ptr<SceneLoadOperation> Engine::QueuedBackgroundLoad(std::string_view name) const {
    return loads_->QueuedBackground(name);
}

bool Engine::LoadFromFile(const std::filesystem::path& file, std::string name) {
    if (Trace::Enabled()) {
        Trace::Emit("scene.load", {{"scene", name}, {"mode", "single"}});
    }
    loads_->Add(std::move(name), LoadMode::Single, std::make_shared<SceneLoadOperation>(), file,
                true);
    return true;
}

void Engine::ActivatePendingLoads() {
    loads_->ReadAll();
    while (auto load = loads_->NextToActivate()) {
        ActivateScene(*load);
    }
}

bool Engine::ActivateScene(detail::PendingLoad& load) {
    int buildIndex = -1;
    for (size_t k = 0; k < buildTable_.size(); ++k) {
        if (buildTable_[k] == load.name) {
            buildIndex = static_cast<int>(k);
        }
    }
    auto scene = std::make_unique<Scene>(load.name, buildIndex);
    if (load.exists) {
        std::vector<SceneProblem> problems;
        if (!SceneFile::Instantiate(load.document, load.file.string(), *scene, problems)) {
            for (auto& p : problems) {
                Log::Error(p.ToString());
            }
            Log::Error("scene \"" + load.name + "\" was not loaded; the current scene stays");
            load.op->failed_ = true;
            load.op->done_ = true;
            load.op->progress_ = 1.0f;
            return false;
        }
    } else {
        Log::Warning("scene \"" + load.name + "\" has no content yet (no file " +
                     load.file.filename().string() + "); it loads empty");
    }
    SceneInfo before = active_->Info();
    DestroyScene(*active_);
    ForSystems([&before](EngineSystem* s) { s->SceneUnloaded(before); });
    active_ = std::move(scene);
    time_.sceneLoadTime = time_.time;
    SceneInfo now = active_->Info();
    if (Trace::Enabled()) {
        Trace::Emit("scene.active", {{"scene", now.name}});
    }
    // A snapshot: objects that keep themselves across loads leave the root
    // list while it is being walked.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(active_->RootCount());
    for (size_t k = 0; k < active_->RootCount(); ++k) {
        roots.emplace_back(active_->Root(k));
    }
    for (auto& root : roots) {
        if (SceneObject* r = root.Get()) {
            r->UpdateActiveInHierarchy(true);
        }
    }
    load.op->progress_ = 1.0f;
    load.op->done_ = true;
    SceneManager::OnSceneLoaded.Raise(now, load.mode);
    SceneManager::OnActiveSceneChanged.Raise(before, now);
    return true;
}

void Engine::DestroyScene(Scene& scene) {
    while (scene.RootCount() > 0) {
        SceneObject::DestroyImmediate(scene.Root(scene.RootCount() - 1));
    }
}

void Engine::Shutdown() {
    CurrentScope scope(*this);
    DestroyScene(*active_);
    DestroyScene(*longLived_);
    destroyQueue_.clear();
    pendingStart_.clear();
    for (auto& list : running_) {
        for (Script* sc : list) {
            if (sc) {
                std::fill(std::begin(sc->slots_), std::end(sc->slots_), -1);
            }
        }
        list.clear();
    }
    routines_->StopEverything();
}

void Engine::ListRunning(Script* s) {
    if (s->slots_[kAllRunning] >= 0) {
        return;
    }
    static constexpr std::uint8_t kHookOf[kRunLists] = {
        detail::kEveryHook, detail::kHookUpdate, detail::kHookLateUpdate, detail::kHookFixedUpdate,
        detail::kHookOverlay};
    for (int k = 0; k < kRunLists; ++k) {
        if (k == kAllRunning || (s->hooks_ & kHookOf[k]) != 0) {
            s->slots_[k] = static_cast<int>(running_[k].size());
            running_[k].push_back(s);
        }
    }
}

void Engine::UnlistRunning(Script* s) {
    for (int k = 0; k < kRunLists; ++k) {
        if (s->slots_[k] >= 0) {
            running_[k][static_cast<size_t>(s->slots_[k])] = nullptr;
            s->slots_[k] = -1;
            runningDirty_ = true;
        }
    }
}

void Engine::ScriptBecameLive(Script* s) {
    if (!s->started_) {
        if (!s->pendingStart_) {
            s->pendingStart_ = true;
            pendingStart_.push_back(s);
        }
        return;
    }
    ListRunning(s);
}

void Engine::ScriptStoppedLive(Script* s) {
    if (s->pendingStart_) {
        s->pendingStart_ = false;
        std::erase(pendingStart_, s);
    }
    UnlistRunning(s);
}

void Engine::CompactRunning() {
    if (!runningDirty_ || iterating_ > 0) {
        return;
    }
    for (int k = 0; k < kRunLists; ++k) {
        auto& list = running_[k];
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (Script* s = list[i]) {
                s->slots_[k] = static_cast<int>(out);
                list[out++] = s;
            }
        }
        list.resize(out);
    }
    runningDirty_ = false;
}

template <class F>
void Engine::ForSystems(F&& f) {
    // A snapshot (its capacity reused, so no allocation in steady state): a
    // system made during a stage (a first tween started from a pointer
    // handler) joins from the next stage on, and the list may grow meanwhile.
    systemsSnapshot_.assign(orderedSystems_.begin(), orderedSystems_.end());
    for (EngineSystem* s : systemsSnapshot_) {
        f(s);
    }
}

template <class F>
void Engine::ForRunningScripts(RunList which, F&& f) {
    // Scripts listed meanwhile wait for the next pass; emptied slots are
    // skipped and compacted once the frame is done.
    ++iterating_;
    const std::vector<Script*>& list = running_[which];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (Script* s = list[i]) {
            f(s);
        }
    }
    --iterating_;
}

void Engine::RunStartStep() {
    if (pendingStart_.empty()) {
        return;
    }
    std::vector<Script*> batch;
    batch.swap(pendingStart_);
    for (Script* s : batch) {
        if (!s->pendingStart_) {
            continue;  // disabled or destroyed since it became live
        }
        s->pendingStart_ = false;
        if (!s->live_) {
            continue;
        }
        s->started_ = true;
        s->OnStart();
        if (s->live_) {
            ListRunning(s);
        }
    }
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += time_.delta;
    for (int steps = 0;
         fixedAccumulator_ + kTimeEpsilon >= time_.fixedDelta && time_.fixedDelta > 0; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= time_.fixedDelta;
        time_.fixedTime += time_.fixedDelta;
        time_.inFixedStep = true;
        ForRunningScripts(kFixedUpdateList, [](Script* s) { s->OnFixedUpdate(); });
        ForSystems([this](EngineSystem* sys) { sys->FixedStep(time_.fixedDelta); });
        time_.inFixedStep = false;
    }
}

void Engine::QueueDestroy(Object* object) {
    destroyQueue_.emplace_back(object);
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        o->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->destroyPending_ = true;
    }
}

void Engine::DestroyQueued() {
    // OnDestroy may ask for more destruction; those go in the same step, in
    // rounds until none is left, however long the chain.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& ref : batch) {
            Object* o = ref.Get();
            if (!o) {
                continue;
            }
            if (auto* so = dynamic_cast<SceneObject*>(o)) {
                SceneObject::DestroyImmediate(so);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                c->Owner().RemoveComponent(c);
            }
        }
        // The queue gets its room back, so a frame's destruction (a ride's
        // music at its end) allocates nothing once the queue has grown.
        batch.clear();
        if (destroyQueue_.empty()) {
            destroyQueue_.swap(batch);
        }
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    CurrentScope scope(*this);
    ForRunningScripts(kAllRunning, [paused](Script* s) { s->OnApplicationPause(paused); });
}

double Engine::ScaledDelta(double unscaled) const {
    const double d = unscaled * time_.scale;
    // NaN (an infinite scale times a zero step) advances nothing.
    if (!(d > 0.0)) {
        return 0.0;
    }
    return d < time_.maxDelta ? d : time_.maxDelta;
}

void Engine::Step() {
    CurrentScope scope(*this);
    detail::FlushPendingLog();
    detail::FlushPendingTrace();
    // 1. clock
    double dt = clock_->NextDelta();
    time_.unscaledDelta = dt;
    time_.unscaledTime += dt;
    time_.frameCount += 1;
    time_.delta = paused_ ? 0.0 : ScaledDelta(dt);
    time_.time += time_.delta;
    routines_->BeginFrame(time_.time, time_.unscaledTime, time_.frameCount);
    ForSystems([](EngineSystem* s) { s->FrameBegin(); });
    if (paused_) {
        // In the background a phone runs no frames: only real time passes
        // and the input stage listens for the return.
        ForSystems([](EngineSystem* s) { s->Input(); });
        return;
    }
    ActivatePendingLoads();                                                    // 2
    RunStartStep();                                                            // 3
    RunFixedSteps();                                                           // 4
    ForSystems([](EngineSystem* s) { s->Input(); });                           // 5
    ForRunningScripts(kUpdateList, [](Script* s) { s->OnUpdate(); });          // 6
    calls_->Step(time_.time);                                                  // 7
    routines_->StepRoutines();                                                 // 8
    ForSystems([this](EngineSystem* s) { s->Animate(time_.delta); });          // 9
    ForRunningScripts(kLateUpdateList, [](Script* s) { s->OnLateUpdate(); });  // 10
    if (!running_[kOverlayList].empty() && OverlayShown()) {                   // 11
        ForRunningScripts(kOverlayList, [](Script* s) { s->OnDebugOverlay(); });
    }
    ForSystems([](EngineSystem* s) { s->Draw(); });
    routines_->StepEndOfFrame();  // 12
    DestroyQueued();              // 13
    CompactRunning();
}

bool Engine::OverlayShown() const {
    if (Trace::Enabled()) {
        return true;
    }
    for (const EngineSystem* s : orderedSystems_) {
        if (s->ShowsOverlay()) {
            return true;
        }
    }
    return false;
}

void Engine::DispatchUpdates() {
    CurrentScope scope(*this);
    ForRunningScripts(kUpdateList, [](Script* s) { s->OnUpdate(); });
}

void Engine::DispatchRoutines() {
    CurrentScope scope(*this);
    routines_->BeginFrame(time_.time, time_.unscaledTime, time_.frameCount);
    routines_->StepRoutines();
}

void Engine::RunUntil(double seconds) {
    while (time_.unscaledTime + kTimeEpsilon < seconds) {
        Step();
    }
}

void Engine::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        Step();
    }
}

}  // namespace platform
