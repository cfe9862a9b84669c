// Engine core figures: per-frame dispatch, waiting and resumed routines,
// scene loading, and the menu's idle frame.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "common/TempDir.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"

using namespace platform;

namespace {

struct Counter : Script {
    long n = 0;
    void OnUpdate() override { ++n; }
};
REGISTER_SCRIPT(Counter);

using World = bench::BenchWorld;

// The engine's every-frame call to 10,000 scripts, against a hand-written
// loop that calls the same virtual function on the same objects.
void BM_UpdateDispatch_Engine(benchmark::State& state) {
    World w;
    std::vector<Counter*> scripts;
    for (int i = 0; i < 10000; ++i) {
        scripts.push_back(SceneObject::Create("S")->AddComponent<Counter>());
    }
    w.engine->Step();
    for (auto _ : state) {
        w.engine->DispatchUpdates();
    }
    benchmark::DoNotOptimize(scripts[0]->n);
}
BENCHMARK(BM_UpdateDispatch_Engine);

void BM_UpdateDispatch_HandLoop(benchmark::State& state) {
    World w;
    std::vector<Script*> scripts;
    for (int i = 0; i < 10000; ++i) {
        scripts.push_back(SceneObject::Create("S")->AddComponent<Counter>());
    }
    w.engine->Step();
    for (auto _ : state) {
        for (Script* s : scripts) {
            s->OnUpdate();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateDispatch_HandLoop);

struct Sleeper : Script {
    Routine Sleep(double s) { co_await Wait(s); }
    Routine Tick() {
        for (;;) {
            co_await NextFrame();
        }
    }
};

// A whole frame of an engine holding 10,000 routines that wait on different
// times, none due; compare with BM_EmptyFrame.
void BM_FrameWith10000WaitingRoutines(benchmark::State& state) {
    World w;
    auto* s = SceneObject::Create("S")->AddComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i) {
        s->StartRoutine(s->Sleep(1e6 + i));
    }
    w.engine->Step();
    long before = bench::Allocations();
    for (auto _ : state) {
        w.engine->Step();
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - before) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWith10000WaitingRoutines);

void BM_EmptyFrame(benchmark::State& state) {
    World w;
    SceneObject::Create("S")->AddComponent<Sleeper>();
    w.engine->Step();
    for (auto _ : state) {
        w.engine->Step();
    }
}
BENCHMARK(BM_EmptyFrame);

// Resuming routines that wait for the next frame, per resume; against bare
// coroutine handles resumed in a loop in the same program.
void BM_RoutineResume(benchmark::State& state) {
    World w;
    auto* s = SceneObject::Create("S")->AddComponent<Sleeper>();
    const int n = 1000;
    for (int i = 0; i < n; ++i) {
        s->StartRoutine(s->Tick());
    }
    w.engine->Step();
    w.engine->Step();
    for (auto _ : state) {
        w.engine->DispatchRoutines();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Counted outside the timed loop, which allocates a little of its own.
    const int frames = 1000;
    long before = bench::Allocations();
    for (int i = 0; i < frames; ++i) {
        w.engine->DispatchRoutines();
    }
    state.counters["allocs/resume"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames * n);
}
BENCHMARK(BM_RoutineResume);

struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> h;
};
Bare BareLoop() {
    for (;;) {
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResume(benchmark::State& state) {
    const int n = 1000;
    std::vector<Bare> all;
    for (int i = 0; i < n; ++i) {
        all.push_back(BareLoop());
    }
    for (auto _ : state) {
        for (auto& b : all) {
            b.h.resume();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    for (auto& b : all) {
        b.h.destroy();
    }
}
BENCHMARK(BM_BareCoroutineResume);

struct Payload : Script {
    int value = 0;
    float speed = 0;
    std::string label;
    Ref<SceneObject> next;
};
REGISTER_SCRIPT(Payload, field("value", &Payload::value), field("speed", &Payload::speed),
                field("label", &Payload::label), field("next", &Payload::next));

// A scene file of 1,000 objects (each with a script of four fields, one a
// reference), read, created and activated.
void BM_LoadSceneOf1000Objects(benchmark::State& state) {
    World w;
    auto scenes = w.dir / "scenes";
    std::filesystem::create_directories(scenes);
    {
        std::ofstream f(scenes / "Big.json");
        f << "{\"objects\": [";
        for (int i = 0; i < 1000; ++i) {
            f << (i ? "," : "") << "{\"name\": \"O" << i << "\", \"position\": [" << i
              << ", 0, 1], \"components\": [{\"type\": \"Payload\", \"value\": " << i
              << ", \"speed\": 1.5, \"label\": \"obj\", \"next\": \"/O" << (i + 1) % 1000
              << "\"}]}";
        }
        f << "]}";
    }
    w.engine->SetScenesDirectory(scenes);
    w.engine->SetBuildTable({"Big", "Empty"});
    for (auto _ : state) {
        SceneManager::Load("Big");
        w.engine->Step();
        state.PauseTiming();
        SceneManager::Load("Empty");
        w.engine->Step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSceneOf1000Objects)->Unit(benchmark::kMillisecond);

// The shipped menu scene, idle (3D mode, nothing touched).
void BM_MenuIdleFrame(benchmark::State& state) {
    World w;
    SceneManager::Load("Menu");
    for (int i = 0; i < 120; ++i) {
        w.engine->Step();
    }
    long before = bench::Allocations();
    for (auto _ : state) {
        w.engine->Step();
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - before) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuIdleFrame);

}  // namespace

BENCHMARK_MAIN();
