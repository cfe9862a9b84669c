// A ride's logic frame while it runs: every ride scene loaded as the menu
// leaves it (3D mode), started from its board, then measured frame by frame
// from 2 s into the ride: clips, trains, wheel turns, ride events and their
// trigger volumes, bumper-car contacts, path followers, dinosaurs' animators
// and the ride's sounds. Target: the heaviest ride at most 150 µs per frame,
// no heap allocation per frame. The rides are the roster's (scenes/rides.json).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Pointer.h"
#include "rides/RideTable.h"

using namespace platform;

namespace {

// Frames measured per ride: about 50 s of riding at 60 frames a second,
// all of it before the shortest ride ends.
constexpr int kFrames = 3000;

void BM_RideFrame(benchmark::State& state, const std::string& scene,
                  const std::string& startButton) {
    bench::BenchWorld world;
    PreferenceStore::Current().SetInt("PrefVRMode", 0);
    SceneManager::Load(scene);
    world.engine->Step();
    world.engine->RunFrames(60);
    Pointer::Touch().Tap(SceneObject::FindByPath(startButton));
    world.engine->RunFrames(120);
    long allocations = 0;
    for (auto _ : state) {
        const long before = bench::Allocations();
        world.engine->Step();
        allocations += bench::Allocations() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    for (const ridetest::Ride& ride : ridetest::kRides) {
        benchmark::RegisterBenchmark(("BM_RideFrame/" + ride.scene).c_str(),
                                     [ride](benchmark::State& state) {
                                         BM_RideFrame(state, ride.scene,
                                                      ride.seat + "/Board/StartButton");
                                     })
            ->Iterations(kFrames)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
