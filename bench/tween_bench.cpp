// Tween figures: the animation-step cost of 10,000 running tweens of every
// kind (moves, turns, scales, colour fades, value handlers reached by name,
// shakes), all looping so the set stays the same, and the whole frame around
// them. The steady state must not allocate.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "common/TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/detail/TweenSystem.h"

using namespace platform;

namespace {

class Dimmer : public Script {
  public:
    float last = 0.0f;
    void fadeIN(float v) { last = v; }
};
REGISTER_SCRIPT(Dimmer, method("fadeIN", &Dimmer::fadeIN));

using World = bench::BenchWorld;

// `n` objects, each with one looping tween; the kinds take turns.
void MakeTweens(int n) {
    TweenSystem::Get().Reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SceneObject* o = SceneObject::Create("T");
        o->SetPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
        const TweenOptions pingPong{.duration = 1.0f + static_cast<float>(i % 7) * 0.25f,
                                    .easing = Ease::InOutBack,
                                    .loop = LoopType::PingPong};
        const TweenOptions loop{.duration = 2.0f, .loop = LoopType::Loop};
        switch (i % 6) {
            case 0:
                Tween::MoveBy(o, {0.0f, 2.0f, 0.0f}, pingPong);
                break;
            case 1:
                Tween::RotateBy(o, {0.0f, 0.0f, 360.0f}, loop);
                break;
            case 2:
                Tween::ScaleTo(o, {2.0f, 2.0f, 2.0f},
                               {.easing = Ease::OutBounce, .loop = LoopType::PingPong});
                break;
            case 3:
                o->AddComponent<MeshRenderer>();
                Tween::ColorTo(o, {0.0f, 0.0f, 0.0f, 1.0f},
                               {.easing = Ease::InExpo, .loop = LoopType::PingPong});
                break;
            case 4:
                o->AddComponent<Dimmer>();
                Tween::Value(o, 0.0f, 1.0f, "fadeIN", loop);
                break;
            case 5:
                Tween::ShakeRotation(o, {0.5f, 0.0f, 0.0f}, loop);
                break;
        }
    }
}

// The tweens' own share of a frame (the animation step).
void BM_TweenAnimateStep(benchmark::State& state) {
    World w;
    MakeTweens(static_cast<int>(state.range(0)));
    w.engine->RunFrames(3);  // every tween has begun
    TweenSystem& system = TweenSystem::Get();
    const long before = bench::Allocations();
    for (auto _ : state) {
        system.Animate(1.0 / 60.0);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                           static_cast<double>(state.iterations()));
    state.counters["tweens"] = static_cast<double>(Tween::Count());
    if (Tween::Count() != state.range(0)) {
        state.SkipWithError("tweens ended in a steady state");
    }
}
BENCHMARK(BM_TweenAnimateStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole frame of the engine with those tweens and nothing else.
void BM_TweenFrame(benchmark::State& state) {
    World w;
    MakeTweens(static_cast<int>(state.range(0)));
    w.engine->RunFrames(3);
    const long before = bench::Allocations();
    for (auto _ : state) {
        w.engine->Step();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting and stopping a tween (a script's call and its end).
void BM_TweenStartStop(benchmark::State& state) {
    World w;
    SceneObject* o = SceneObject::Create("T");
    w.engine->Step();
    for (auto _ : state) {
        TweenHandle h = Tween::MoveTo(o, {1.0f, 2.0f, 3.0f}, {.duration = 2.0f});
        h.Stop();
        TweenSystem::Get().Animate(1.0 / 60.0);
    }
}
BENCHMARK(BM_TweenStartStop);

}  // namespace

BENCHMARK_MAIN();
