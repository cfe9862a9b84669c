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
#include <chrono>
#include <fstream>
#include <thread>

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

double WallClock::NextDelta() {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    double d = last_ < 0.0 ? 0.0 : now - last_;
    last_ = now;
    return d;
}

struct Engine::PendingLoad {
    std::string name;
    LoadMode mode;
    std::shared_ptr<SceneLoadOperation> op;
    std::filesystem::path file;
    bool fileGiven = false;
    std::thread reader;
    bool read = false;
    // Written by the reader thread, read after join.
    bool exists = false;
    bool ok = false;
    nlohmann::json document;
    std::vector<SceneProblem> problems;

    void Read() {
        std::string error;
        auto text = ReadWholeFile(file, &error);
        if (!text) {
            exists = false;
            if (!error.empty()) {
                problems.push_back({file.string(), "", "", "", error});
            }
            ok = error.empty() && !fileGiven;
            if (fileGiven && error.empty()) {
                problems.push_back({file.string(), "", "", "", "no such file"});
            }
            return;
        }
        exists = true;
        ok = SceneFile::Parse(*text, file.string(), document, problems);
    }
    ~PendingLoad() {
        if (reader.joinable()) {
            reader.join();
        }
    }
};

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
    pendingLoads_.clear();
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

bool SceneManager::InBuildTable(std::string_view name) {
    auto& t = Engine::Current().BuildTable();
    return std::find(t.begin(), t.end(), name) != t.end();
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
    auto load = std::make_unique<PendingLoad>();
    load->name = std::string(name);
    load->mode = mode;
    load->op = std::move(op);
    load->file = scenesDir_ / (load->name + ".json");
#ifndef __EMSCRIPTEN__
    // The page in a browser has one thread: there the file is read at step 2,
    // as a single load's is.
    if (mode == LoadMode::Background) {
        PendingLoad* raw = load.get();
        load->reader = std::thread([raw] { raw->Read(); });
    }
#endif
    pendingLoads_.push_back(std::move(load));
    return true;
}

bool Engine::LoadFromFile(const std::filesystem::path& file, std::string name) {
    if (Trace::Enabled()) {
        Trace::Emit("scene.load", {{"scene", name}, {"mode", "single"}});
    }
    auto load = std::make_unique<PendingLoad>();
    load->name = std::move(name);
    load->mode = LoadMode::Single;
    load->op = std::make_shared<SceneLoadOperation>();
    load->op->sceneName_ = load->name;
    load->file = file;
    load->fileGiven = true;
    pendingLoads_.push_back(std::move(load));
    return true;
}

void Engine::ActivatePendingLoads() {
    // Every load not yet read is read now (a background reader is joined).
    for (size_t i = 0; i < pendingLoads_.size();) {
        PendingLoad& load = *pendingLoads_[i];
        if (!load.read) {
            if (load.reader.joinable()) {
                load.reader.join();
            } else {
                load.Read();
            }
            load.read = true;
            if (!load.ok) {
                for (auto& p : load.problems) {
                    Log::Error(p.ToString());
                }
                Log::Error("scene \"" + load.name + "\" was not loaded; the current scene stays");
                load.op->failed_ = true;
                load.op->done_ = true;
                load.op->progress_ = 1.0f;
                pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
                continue;
            }
            load.op->progress_ = 0.9f;
        }
        ++i;
    }
    // Then activation, in request order: a load held back holds the later ones.
    while (!pendingLoads_.empty()) {
        PendingLoad& first = *pendingLoads_.front();
        if (first.mode == LoadMode::Background && !first.op->allowSceneActivation) {
            break;
        }
        auto owned = std::move(pendingLoads_.front());
        pendingLoads_.erase(pendingLoads_.begin());
        ActivateScene(*owned);
    }
}

bool Engine::ActivateScene(PendingLoad& load) {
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

// --- the static facades ----------------------------------------------------------

Notification<const SceneInfo&, LoadMode> SceneManager::OnSceneLoaded;
Notification<const SceneInfo&, const SceneInfo&> SceneManager::OnActiveSceneChanged;

bool SceneManager::Load(std::string_view name) {
    return detail::EngineAccess::RequestLoad(Engine::Current(), name, LoadMode::Single,
                                             std::make_shared<SceneLoadOperation>());
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    detail::EngineAccess::RequestLoad(Engine::Current(), name, LoadMode::Background, op);
    return op;
}

Scene& SceneManager::Active() {
    return Engine::Current().ActiveScene();
}

const std::vector<std::string>& SceneManager::BuildTable() {
    return Engine::Current().BuildTable();
}

float Time::Seconds() {
    return static_cast<float>(SecondsPrecise());
}
double Time::SecondsPrecise() {
    return Engine::Current().GetTime().time;
}
float Time::Delta() {
    const TimeState& t = Engine::Current().GetTime();
    return static_cast<float>(t.inFixedStep ? t.fixedDelta : t.delta);
}
float Time::UnscaledSeconds() {
    return static_cast<float>(UnscaledSecondsPrecise());
}
double Time::UnscaledSecondsPrecise() {
    return Engine::Current().GetTime().unscaledTime;
}
float Time::UnscaledDelta() {
    return static_cast<float>(Engine::Current().GetTime().unscaledDelta);
}
float Time::Scale() {
    return static_cast<float>(Engine::Current().GetTime().scale);
}
void Time::SetScale(float scale) {
    detail::EngineAccess::MutableTime(Engine::Current()).scale = scale < 0 ? 0 : scale;
}
float Time::FixedDelta() {
    return static_cast<float>(Engine::Current().GetTime().fixedDelta);
}
void Time::SetFixedDelta(float seconds) {
    if (seconds > 0) {
        detail::EngineAccess::MutableTime(Engine::Current()).fixedDelta = seconds;
    }
}
long Time::FrameCount() {
    return Engine::Current().GetTime().frameCount;
}
float Time::SinceSceneLoad() {
    const TimeState& t = Engine::Current().GetTime();
    return static_cast<float>(t.time - t.sceneLoadTime);
}

}  // namespace platform
