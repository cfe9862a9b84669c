// The renderer's cost per frame: CPU time to build the draw list from the
// scene state and submit it (SceneRenderer::Render without waiting for the
// GL to finish) at 1280 x 720, in 3D mode and in VR mode (two eyes and the
// lens pass), for each shipped scene; the draw calls per eye; and heap
// allocations per frame in steady state; BM_BuildAndSubmitNoShadow the same
// without the sun's shadow map, whose cost (the difference) is to stay within
// 30 % of the frame's. Targets: IslandPark (the heaviest
// scene) at most 40 us in 3D and 70 us in VR, at most 200 draw calls per eye,
// no allocation per frame. BM_ManyMeshes/N is N mesh renderers in view (four
// meshes, two materials): the cost per mesh submitted, at most 60 ns at 4,000.
// BM_LlvmpipeFrame adds the wait for the picture itself: informative, as
// the software rasteriser stands in for a GPU here.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "common/TempDir.h"
#include "frame/CUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/OffscreenTarget.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/gfx/detail/GL.h"
#include "platform/host/OffscreenContext.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/services/Services.h"

using namespace platform;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Graphics {
    std::unique_ptr<host::OffscreenContext> context;
    std::string error;
    static Graphics& Get() {
        static Graphics g;
        return g;
    }

  private:
    Graphics() { context = host::OffscreenContext::Create(error); }
};

// A shipped scene run for `seconds` of game time in one display mode, with
// the services the scenes use.
struct SceneRun {
    testutil::TempDir dir;
    std::unique_ptr<Engine> engine;
    gfx::SceneRenderer renderer;
    gfx::OffscreenTarget target;
    bool ready = false;
    std::string error;

    SceneRun(const std::string& scene, bool vr, double seconds, bool shadows = true) {
        EngineOptions o;
        o.dataDirectory = dir.Path();
        engine = std::make_unique<Engine>(std::move(o));
        Screen::SetSize(kWidth, kHeight);
        services::Services::InstallSettings(services::Settings::LoadShipped());
        services::Services::CreateDefaults();
        CUtils::SetIsVR(vr);
        PreferenceStore::Current().SetInt("VRMode", vr ? 1 : 0);
        SceneManager::Load(scene);
        engine->RunUntil(seconds);
        gfx::RenderOptions options;
        if (!shadows) {
            options.shadowDistance = 0.0f;
        }
        ready = renderer.Init(options, error) && target.Resize(kWidth, kHeight, error);
    }
    ~SceneRun() {
        engine->Shutdown();
        services::Services::Reset();
        engine.reset();
    }
};

// How the frames go between measured draws: the same state drawn again, the
// game run one frame, or the sun turned a little (the shadow map made anew).
enum class Between { Nothing, GameFrame, SunTurn };

void Measure(benchmark::State& state, const char* scene, bool vr, bool finish, bool shadows = true,
             Between between = Between::Nothing) {
    if (!Graphics::Get().context) {
        state.SkipWithError(("no OpenGL ES 3.0: " + Graphics::Get().error).c_str());
        return;
    }
    SceneRun run(scene, vr, 6.0, shadows);
    if (!run.ready) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    // First-time costs (uploads, the font, eye targets) before measuring.
    for (int i = 0; i < 5; ++i) {
        run.renderer.Render(kWidth, kHeight, run.target.Framebuffer());
        glFinish();
    }
    Light* sun = Light::Main();
    if (between == Between::SunTurn && !sun) {
        state.SkipWithError("the scene has no Light to turn");
        return;
    }
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        if (between != Between::Nothing) {
            state.PauseTiming();
            if (between == Between::GameFrame) {
                run.engine->Step();
            } else {
                sun->Owner().Rotate(glm::vec3(0.0f, (frames % 2 ? -0.05f : 0.05f), 0.0f));
            }
            state.ResumeTiming();
        }
        long before = bench::Allocations();
        run.renderer.Render(kWidth, kHeight, run.target.Framebuffer());
        allocations += bench::Allocations() - before;
        ++frames;
        if (finish) {
            glFinish();
        } else {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    const gfx::FrameStats& stats = run.renderer.Stats();
    state.counters["drawCallsPerEye"] = stats.drawCallsPerEye;
    state.counters["drawn"] = stats.drawn;
    state.counters["culled"] = stats.culled;
    state.counters["shadowCasters"] = stats.shadowCasters;
    state.counters["shadowDrawCalls"] = stats.shadowDrawCalls;
    state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
}

void BM_BuildAndSubmit(benchmark::State& state, const char* scene, bool vr) {
    Measure(state, scene, vr, false);
}

// The same without the sun's shadow map: the difference is the shadow's cost.
void BM_BuildAndSubmitNoShadow(benchmark::State& state, const char* scene, bool vr) {
    Measure(state, scene, vr, false, false);
}

// The game run a frame between draws (what moved is drawn into the shadow
// map again), with and without the shadow.
void BM_RunningFrame(benchmark::State& state, const char* scene, bool vr) {
    Measure(state, scene, vr, false, true, Between::GameFrame);
}
void BM_RunningFrameNoShadow(benchmark::State& state, const char* scene, bool vr) {
    Measure(state, scene, vr, false, false, Between::GameFrame);
}

// The sun turned between draws: the whole shadow map made every frame.
void BM_SunTurning(benchmark::State& state, const char* scene, bool vr) {
    Measure(state, scene, vr, false, true, Between::SunTurn);
}

void BM_LlvmpipeFrame(benchmark::State& state, const char* scene, bool vr) {
    Measure(state, scene, vr, true);
}

void BM_ManyMeshes(benchmark::State& state) {
    if (!Graphics::Get().context) {
        state.SkipWithError(("no OpenGL ES 3.0: " + Graphics::Get().error).c_str());
        return;
    }
    const int count = static_cast<int>(state.range(0));
    testutil::TempDir dir;
    EngineOptions o;
    o.dataDirectory = dir.Path();
    auto engine = std::make_unique<Engine>(std::move(o));
    Screen::SetSize(kWidth, kHeight);
    SceneObject* eye = SceneObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    std::shared_ptr<Material> materials[2] = {std::make_shared<Material>("Stone"),
                                              std::make_shared<Material>("Leaf")};
    materials[1]->SetColor(Color{0.3f, 0.7f, 0.3f, 1.0f});
    const char* meshes[4] = {"Cube", "Sphere", "Cylinder", "Cone"};
    // A wall of them ahead, all in view.
    const int columns = 80;
    for (int i = 0; i < count; ++i) {
        SceneObject* object = SceneObject::Create("Mesh");
        object->SetPosition({(i % columns - columns / 2) * 1.5f, ((i / columns) % 50 - 25) * 1.5f,
                             120.0f + (i / (columns * 50)) * 2.0f});
        auto* renderer = object->AddComponent<MeshRenderer>();
        renderer->mesh = meshes[i % 4];
        renderer->sharedMaterial = materials[(i / 4) % 2];
    }
    engine->RunFrames(2);
    gfx::SceneRenderer renderer;
    gfx::OffscreenTarget target;
    std::string error;
    if (!renderer.Init({}, error) || !target.Resize(kWidth, kHeight, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) {
        renderer.Render(kWidth, kHeight, target.Framebuffer());
        glFinish();
    }
    for (auto _ : state) {
        renderer.Render(kWidth, kHeight, target.Framebuffer());
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    const gfx::FrameStats& stats = renderer.Stats();
    state.counters["drawn"] = stats.drawn;
    state.counters["drawCallsPerEye"] = stats.drawCallsPerEye;
    state.counters["perMesh"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    engine->Shutdown();
}

}  // namespace

BENCHMARK(BM_ManyMeshes)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

#define SCENE_BENCH(NAME)                                                                         \
    BENCHMARK_CAPTURE(BM_BuildAndSubmit, NAME##_3D, #NAME, false)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_BuildAndSubmit, NAME##_VR, #NAME, true)->Unit(benchmark::kMicrosecond);  \
    BENCHMARK_CAPTURE(BM_BuildAndSubmitNoShadow, NAME##_3D, #NAME, false)                         \
        ->Unit(benchmark::kMicrosecond);                                                          \
    BENCHMARK_CAPTURE(BM_BuildAndSubmitNoShadow, NAME##_VR, #NAME, true)                          \
        ->Unit(benchmark::kMicrosecond);                                                          \
    BENCHMARK_CAPTURE(BM_LlvmpipeFrame, NAME##_3D, #NAME, false)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_LlvmpipeFrame, NAME##_VR, #NAME, true)->Unit(benchmark::kMillisecond)

#define SHADOW_BENCH(NAME)                                                                      \
    BENCHMARK_CAPTURE(BM_RunningFrame, NAME##_3D, #NAME, false)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_RunningFrameNoShadow, NAME##_3D, #NAME, false)                         \
        ->Unit(benchmark::kMicrosecond);                                                        \
    BENCHMARK_CAPTURE(BM_RunningFrame, NAME##_VR, #NAME, true)->Unit(benchmark::kMicrosecond);  \
    BENCHMARK_CAPTURE(BM_RunningFrameNoShadow, NAME##_VR, #NAME, true)                          \
        ->Unit(benchmark::kMicrosecond);                                                        \
    BENCHMARK_CAPTURE(BM_SunTurning, NAME##_3D, #NAME, false)->Unit(benchmark::kMicrosecond);   \
    BENCHMARK_CAPTURE(BM_SunTurning, NAME##_VR, #NAME, true)->Unit(benchmark::kMicrosecond)

SHADOW_BENCH(IslandPark);
SHADOW_BENCH(SteelCoaster);
SHADOW_BENCH(Menu);

SCENE_BENCH(Splash);
SCENE_BENCH(Menu);
SCENE_BENCH(MenuVR);
SCENE_BENCH(IslandPark);
SCENE_BENCH(SteelCoaster);
SCENE_BENCH(Epizode1);
SCENE_BENCH(Wheel);
SCENE_BENCH(DirectedEpisode);
SCENE_BENCH(Airplane);
SCENE_BENCH(RollerCoaster);
SCENE_BENCH(Wooden);
SCENE_BENCH(CliffHanger);
SCENE_BENCH(TheClaw);
SCENE_BENCH(Trebuchet);

BENCHMARK_MAIN();
