// Per-frame cost of a crowd: N objects following three waypoints (each frame
// they turn toward the next by slerp and move toward it), with 1,000 routines
// waiting on timers of one period (so that they fall due together), at the
// fixed 60 fps clock. Root: the walkers are scene roots; nested: each is the
// child of a moved, turned and scaled parent. Reported per frame: the mean
// and the worst frame of the timed loop, in this thread's CPU time (and in wall
// time, which bench/side_by_side.py compares with the other engine's frames),
// and the mean of the frames where the timers fall due against the others'.
//
// `bench_core_walker_bench --walkers=N --nested=0|1 --frames=F` runs the same
// crowd as a whole process instead (60 frames, then F frames, then exit), as
// the other engine's script does, so that both can be timed from outside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "BenchWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

const glm::vec3 kWaypoints[3] = {{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {-10.0f, 0.0f, -5.0f}};

class Walker : public Script {
  public:
    float speed = 2.0f;
    float turn = 4.0f;
    int next = 0;
    void OnUpdate() override {
        SceneObject& o = Owner();
        const float dt = Time::Delta();
        const glm::vec3 position = o.Position();
        glm::vec3 to = kWaypoints[next] - position;
        if (glm::dot(to, to) < 0.25f) {
            next = (next + 1) % 3;
            to = kWaypoints[next] - position;
        }
        const glm::quat want = glm::quatLookAtLH(glm::normalize(to), glm::vec3(0.0f, 1.0f, 0.0f));
        o.SetRotation(glm::slerp(o.Rotation(), want, std::min(1.0f, turn * dt)));
        o.SetPosition(position + o.Forward() * (speed * dt));
    }
};
REGISTER_SCRIPT(Walker);

class Timers : public Script {
  public:
    long resumes = 0;
    Routine Tick(double period) {
        for (;;) {
            co_await Wait(period);
            ++resumes;
        }
    }
};
REGISTER_SCRIPT(Timers);

// This thread's CPU time: the figures hold on a machine busy with other work.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Places `n` walkers (each under its own parent when `nested`) and the
// 1,000 timers in the current engine, then runs the 60 frames of warm-up.
Timers& MakeCrowd(platform::Engine& engine, int n, bool nested) {
    for (int i = 0; i < n; ++i) {
        SceneObject* o = SceneObject::Create("Walker");
        if (nested) {
            SceneObject* parent = SceneObject::Create("Group");
            parent->SetPosition({1.0f, 0.5f, -2.0f});
            parent->SetEulerAngles({0.0f, 30.0f, 0.0f});
            parent->SetLocalScale({1.0f, 1.0f, 1.0f});
            o->SetParent(parent, false);
        }
        o->SetPosition(
            {static_cast<float>(i % 100) * 0.1f, 0.0f, static_cast<float>(i / 100) * 0.1f});
        o->AddComponent<Walker>()->next = i % 3;
    }
    auto* timers = SceneObject::Create("Timers")->AddComponent<Timers>();
    for (int i = 0; i < 1000; ++i) {
        timers->StartRoutine(timers->Tick(0.1));
    }
    engine.RunFrames(60);
    return *timers;
}

void BM_Walkers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool nested = state.range(1) != 0;
    bench::BenchWorld w;
    Timers* timers = &MakeCrowd(*w.engine, n, nested);
    using Wall = std::chrono::steady_clock;
    double worst = 0.0, total = 0.0, wallWorst = 0.0, wallTotal = 0.0, dueTotal = 0.0;
    long frames = 0, dueFrames = 0;
    for (auto _ : state) {
        const long resumes = timers->resumes;
        const auto wallStart = Wall::now();
        const double start = ThreadMicros();
        w.engine->Step();
        const double us = ThreadMicros() - start;
        const double wallUs =
            std::chrono::duration<double, std::micro>(Wall::now() - wallStart).count();
        worst = std::max(worst, us);
        total += us;
        wallWorst = std::max(wallWorst, wallUs);
        wallTotal += wallUs;
        ++frames;
        if (timers->resumes != resumes) {
            dueTotal += us;
            ++dueFrames;
        }
    }
    const double count = static_cast<double>(frames);
    state.counters["mean_us"] = total / count;
    state.counters["worst_us"] = worst;
    state.counters["ns_per_walker"] = total * 1000.0 / count / n;
    state.counters["wall_mean_us"] = wallTotal / count;
    state.counters["wall_worst_us"] = wallWorst;
    // The frames where the 1,000 timers resume against the other frames.
    state.counters["due_mean_us"] = dueFrames ? dueTotal / static_cast<double>(dueFrames) : 0.0;
    state.counters["other_mean_us"] =
        frames > dueFrames ? (total - dueTotal) / static_cast<double>(frames - dueFrames) : 0.0;
    benchmark::DoNotOptimize(timers->resumes);
}
BENCHMARK(BM_Walkers)
    ->ArgNames({"n", "nested"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// The value of `--name=` among the arguments, or null.
const char* Flag(int argc, char** argv, std::string_view name) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.size() > name.size() + 3 && arg.substr(0, 2) == "--" &&
            arg.substr(2, name.size()) == name && arg[name.size() + 2] == '=') {
            return argv[i] + name.size() + 3;
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* frames = Flag(argc, argv, "frames")) {
        const char* walkers = Flag(argc, argv, "walkers");
        const char* nested = Flag(argc, argv, "nested");
        bench::BenchWorld w;
        Timers& timers = MakeCrowd(*w.engine, walkers ? std::atoi(walkers) : 1000,
                                   nested && std::atoi(nested) != 0);
        w.engine->RunFrames(std::atoi(frames));
        std::printf("walkers=%s nested=%s frames=%s resumes=%ld\n", walkers ? walkers : "1000",
                    nested ? nested : "0", frames, timers.resumes);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
