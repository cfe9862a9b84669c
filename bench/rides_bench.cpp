// A ride's logic frame while it runs: every ride scene loaded as the menu
// leaves it (3D mode), started from its board, then measured frame by frame
// from 2 s into the ride: clips, trains, wheel turns, ride events and their
// trigger volumes, bumper-car contacts, path followers, dinosaurs' animators
// and the ride's sounds. Target: the heaviest ride at most 150 µs per frame,
// no heap allocation per frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Pointer.h"

using namespace platform;

namespace {

// Frames measured per ride: about 50 s of riding at 60 frames a second,
// all of it before the shortest ride ends.
constexpr int kFrames = 3000;

void BM_RideFrame(benchmark::State& state, const char* scene, const char* startButton) {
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

#define RIDE(name, seat)                                                    \
    BENCHMARK_CAPTURE(BM_RideFrame, name, #name, seat "/Board/StartButton") \
        ->Iterations(kFrames)                                               \
        ->Unit(benchmark::kMicrosecond)

RIDE(Condor, "/Coaster/Train/Cart1");
RIDE(StegoRide, "/Coaster/Train/Cart1");
RIDE(RollerCoaster, "/Coaster/Train/Cart1");
RIDE(SteelCoaster, "/Coaster/Train/Cart1");
RIDE(Wooden, "/Coaster/Train/Cart1");
RIDE(CliffHanger, "/Coaster/Train/Cart1");
RIDE(Airplane, "/Coaster/Train/Cart1");
RIDE(Trebuchet, "/Trebuchet/Arm/Seat");
RIDE(SpaceShoot, "/SpaceShoot/Seats/Seat");
RIDE(Windseeker, "/Windseeker/Carrier/Swing/Seat");
RIDE(TheClaw, "/TheClaw/Arm/Gondola/Seat");
RIDE(Enterprise, "/Enterprise/Wheel/Gondola0/Seat");
RIDE(Octopus, "/Octopus/Rotor/Arm0/Car/Seat");
RIDE(Wipeout, "/Wipeout/Platform/Seat");
RIDE(Troika, "/Troika/Rotor/Arm0/Star/Seat");
RIDE(TrumbleBug, "/TrumbleBug/Tilt/Rotor/Bug0/Seat");
RIDE(Teacup, "/Teacup/Platform/Mount0/Cup/Body/Seat");
RIDE(Wheel, "/Wheel/Disk/Pivot0/Gondola/Cabin/Seat");
RIDE(BumperCars, "/Arena/Cars/Rider/Seat");

}  // namespace

BENCHMARK_MAIN();
