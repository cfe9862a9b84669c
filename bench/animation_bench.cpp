// Animation and audio figures: the step of 1,000 animators, of 100 posed
// dinosaurs, of 1,000 clip players on long ride clips, and of 1,000 audio sources, each with the
// heap allocations it makes per frame in steady state (it must make none).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "common/TempDir.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/StateHookRegistration.h"
#include "platform/animation/detail/AnimationSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/detail/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/core/detail/EngineAccess.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Services.h"

using namespace platform;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kCount = 1000;

struct World : bench::BenchWorld {
    // Moves the clock one frame on without running the other stages.
    void Tick() {
        TimeState& t = detail::EngineAccess::MutableTime(*engine);
        t.frameCount += 1;
        t.delta = kDt;
        t.time += kDt;
    }
};

// Runs `frame` (one frame's work) `warmUp` times, then measures it, counting
// the heap allocations it makes per frame.
template <class F>
void MeasureFrames(benchmark::State& state, World& w, int warmUp, F frame) {
    for (int i = 0; i < warmUp; ++i) {
        w.Tick();
        frame();
    }
    const long before = bench::Allocations();
    for (auto _ : state) {
        w.Tick();
        frame();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                           static_cast<double>(state.iterations()));
}

// A voice hook like the dinosaurs' sound hooks: works on entering its state.
struct CountingHook : AnimationStateHook {
    long entered = 0;
    void OnEntered(Animator&, const StateInfo&, int) override { ++entered; }
};
REGISTER_STATE_HOOK(CountingHook);

// A script that takes the root motion over, as the flying reptiles do.
struct RootTaker : Script {
    void OnRootMotion() override {
        auto* a = GetComponent<Animator>();
        if (a->CurrentState().HasTag("Move")) {
            a->ApplyRootMotionStep();
        }
    }
};
REGISTER_SCRIPT(RootTaker);

const char* kDinosaur = R"({
  "parameters": [{"name": "Roar", "type": "trigger"}, {"name": "Walking", "type": "bool"},
                 {"name": "Pace", "type": "float", "default": 1}],
  "states": [
    {"name": "Idle", "length": 2, "loop": true, "tags": ["Idle"],
     "transitions": [{"to": "Walk", "conditions": ["Walking"]}]},
    {"name": "Walk", "length": 1, "loop": true, "tags": ["Move"], "speedParameter": "Pace",
     "rootMotion": {"velocity": [0, 0, 1.5]},
     "transitions": [{"to": "Idle", "conditions": ["!Walking"]},
                     {"to": "Run", "conditions": [{"parameter": "Pace", "mode": "greater", "value": 2}]}]},
    {"name": "Run", "length": 0.8, "loop": true, "tags": ["Run", "Move"],
     "rootMotion": {"velocity": [0, 0, 4]},
     "transitions": [{"to": "Walk", "conditions": [{"parameter": "Pace", "mode": "less", "value": 2}]}]},
    {"name": "Roar", "length": 1.5, "hooks": [{"type": "CountingHook"}],
     "transitions": [{"to": "Idle", "exitTime": 1}]}
  ],
  "anyState": [{"to": "Roar", "conditions": ["Roar"], "canTransitionToSelf": false}]
})";

// 1,000 dinosaurs; every frame a few of them are told to walk, stop or roar,
// a quarter carry a root-motion script and a quarter apply root motion.
void BM_Animators(benchmark::State& state) {
    World w;
    std::string error;
    auto controller = AnimatorController::Parse(nlohmann::json::parse(kDinosaur), "Dino", error);
    std::vector<Animator*> animators;
    for (int i = 0; i < kCount; ++i) {
        SceneObject* o = SceneObject::Create("Dino" + std::to_string(i));
        auto* a = o->AddComponent<Animator>();
        a->controller = controller;
        a->applyRootMotion = i % 4 == 1;
        if (i % 4 == 0) {
            o->AddComponent<RootTaker>();
        }
        animators.push_back(a);
    }
    w.engine->Step();  // start the scripts, enter the default states
    AnimationSystem& system = w.engine->System<AnimationSystem>();
    long frame = 0;
    auto drive = [&] {
        // 3 % of the dinosaurs change their mind each frame.
        for (int k = 0; k < kCount / 32; ++k) {
            Animator* a = animators[static_cast<size_t>((frame * 37 + k * 131) % kCount)];
            switch ((frame + k) % 4) {
                case 0:
                    a->SetBool("Walking", true);
                    break;
                case 1:
                    a->SetBool("Walking", false);
                    break;
                case 2:
                    a->SetFloat("Pace", a->GetFloat("Pace") > 2 ? 1.0f : 2.5f);
                    break;
                default:
                    a->SetTrigger("Roar");
            }
        }
        ++frame;
    };
    MeasureFrames(state, w, 120, [&] {
        drive();
        system.Animate(kDt);
    });
    state.counters["animators"] = kCount;
}
BENCHMARK(BM_Animators)->Unit(benchmark::kMicrosecond);

// 1,000 carts playing a baked ride clip of 2 minutes with a key every 0.1 s
// (1,200 position and 1,200 rotation keys), each at its own clip time.
void BM_ClipPlayers(benchmark::State& state) {
    World w;
    nlohmann::json clip = {{"length", 120.0}, {"wrapMode", "Loop"}};
    nlohmann::json position = nlohmann::json::array(), rotation = nlohmann::json::array();
    for (int k = 0; k <= 1200; ++k) {
        const double t = k * 0.1;
        position.push_back({t, std::sin(t) * 50, 5 + std::sin(t * 0.3) * 4, std::cos(t) * 50});
        rotation.push_back({t, std::sin(t) * 10, t * 3, 0});
    }
    clip["position"] = position;
    clip["rotation"] = rotation;
    std::string error;
    auto ride = KeyframeClip::Parse(clip, "Ride", error);
    for (int i = 0; i < kCount; ++i) {
        SceneObject* o = SceneObject::Create("Cart" + std::to_string(i));
        o->SetActive(false);
        auto* p = o->AddComponent<ClipPlayer>();
        p->clip = ride;
        o->SetActive(true);
        p->State("Ride")->SetTime(static_cast<float>(i % 100) * 0.5f);
    }
    AnimationSystem& system = w.engine->System<AnimationSystem>();
    MeasureFrames(state, w, 10, [&] { system.Animate(kDt); });
}
BENCHMARK(BM_ClipPlayers)->Unit(benchmark::kMicrosecond);

// 100 posed dinosaurs: T-rexes with their skeletons (16 pivots each), each
// walked 2 m/s along its own line by the benchmark, a tenth of them stopping
// to roar now and then, so the step plays stride-driven walks, roars and the
// blends between them.
void BM_PosedDinosaurs(benchmark::State& state) {
    World w;
    std::string error;
    auto controller = AnimatorController::Parse(nlohmann::json::parse(R"({
      "parameters": [{"name": "Roar", "type": "trigger"}],
      "states": [{"name": "Walk", "length": 1.2, "loop": true, "tags": ["Walk"]},
                 {"name": "Roar", "length": 3.0, "transitions": [{"to": "Walk", "exitTime": 1}]}],
      "anyState": [{"to": "Roar", "conditions": ["Roar"], "canTransitionToSelf": false}]})"),
                                                "PosedDino", error);
    constexpr int kDinosaurs = 100;
    std::vector<Animator*> animators;
    for (int i = 0; i < kDinosaurs; ++i) {
        SceneObject* o = SceneObject::Create("Rex" + std::to_string(i));
        o->SetPosition({static_cast<float>(i) * 6.0f, 0.0f, 0.0f});
        o->AddComponent<MeshRenderer>()->mesh = "models/Trex";
        auto* a = o->AddComponent<Animator>();
        a->controller = controller;
        animators.push_back(a);
    }
    AnimationSystem& system = w.engine->System<AnimationSystem>();
    long frame = 0;
    auto walk = [&] {
        for (int i = 0; i < kDinosaurs; ++i) {
            SceneObject& o = animators[static_cast<size_t>(i)]->Owner();
            if (animators[static_cast<size_t>(i)]->CurrentState().HasName("Walk")) {
                o.Translate({0.0f, 0.0f, static_cast<float>(2.0 * kDt)});
            }
        }
        if (frame % 30 == 0) {
            animators[static_cast<size_t>((frame / 30 * 7) % kDinosaurs)]->SetTrigger("Roar");
        }
        ++frame;
    };
    MeasureFrames(state, w, 240, [&] {
        walk();
        system.Animate(kDt);
    });
    state.counters["dinosaurs"] = kDinosaurs;
}
BENCHMARK(BM_PosedDinosaurs)->Unit(benchmark::kMicrosecond);

// 1,000 sources: a third looping music, a third short voices restarted when
// they end, a third idle; volumes change now and then.
void BM_AudioSources(benchmark::State& state) {
    World w;
    const AudioClip* music = AudioClip::Define("BenchMusic", 90.0);
    const AudioClip* voice = AudioClip::Define("BenchVoice", 0.4);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kCount; ++i) {
        auto* s = SceneObject::Create("Voice" + std::to_string(i))->AddComponent<AudioSource>();
        s->clip = i % 3 == 0 ? music : voice;
        s->loop = i % 3 == 0;
        if (i % 3 != 2) {
            s->Play();
        }
        sources.push_back(s);
    }
    AudioSystem& system = w.engine->System<AudioSystem>();
    long frame = 0;
    auto drive = [&] {
        for (size_t i = 1; i < sources.size(); i += 3) {
            if (!sources[i]->IsPlaying()) {
                sources[i]->PlayOnce(voice);
            }
        }
        sources[static_cast<size_t>(frame % kCount)]->volume = frame % 2 ? 1.0f : 0.5f;
        ++frame;
    };
    MeasureFrames(state, w, 60, [&] {
        drive();
        system.Animate(kDt);
    });
}
BENCHMARK(BM_AudioSources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
