// The walkable park's frame while the player walks: in VR mode by head
// pitch (the gaze ray, the guidance arrows and the pitch walking all run),
// and in 3D mode by the virtual stick (the first-person controller and its
// capsule). Target: at most 100 µs per frame and no heap allocation per
// frame in steady state.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "common/TempDir.h"
#include "frame/CUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/movers/VirtualStick.h"
#include "platform/services/Services.h"
#include "platform/vr_runtime/VRInput.h"

using namespace platform;

namespace {

struct Park {
    testutil::TempDir dir;
    std::unique_ptr<Engine> engine;
    explicit Park(bool vr) {
        EngineOptions o;
        o.dataDirectory = dir.Path();
        engine = std::make_unique<Engine>(std::move(o));
        CUtils::SetIsVR(vr);
        PreferenceStore::Current().SetInt("VRMode", vr ? 1 : 0);
        SceneManager::Load("IslandPark");
        for (int i = 0; i < 30; ++i) {
            engine->Step();
        }
    }
    ~Park() {
        services::Services::Reset();
        engine.reset();
    }
    // Runs frames until every first-time cost (materials made, lists grown)
    // is behind, then measures.
    void Measure(benchmark::State& state) {
        for (int i = 0; i < 600; ++i) {
            engine->Step();
        }
        long before = bench::Allocations();
        for (auto _ : state) {
            engine->Step();
        }
        state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - before) /
                                         static_cast<double>(state.iterations());
    }
};

void BM_ParkWalkingVR(benchmark::State& state) {
    Park park(true);
    VRInput::SetHeadPose({14, 0, 0});  // the middle of the walking band
    park.Measure(state);
}
BENCHMARK(BM_ParkWalkingVR);

void BM_ParkWalking3D(benchmark::State& state) {
    Park park(false);
    VirtualStick::Active()->SetAxes({0.3f, 1.0f});
    park.Measure(state);
}
BENCHMARK(BM_ParkWalking3D);

// Standing and gazing at a ride button: the frame-counted dwell's routine
// and the progress strip run each frame (re-armed by looking away and back).
void BM_ParkGazeDwellVR(benchmark::State& state) {
    Park park(true);
    SceneObject* button = SceneObject::FindByPath("/Boards/Board3/Ride19");
    SceneObject* nothing = SceneObject::FindByPath("/Scenery/Ground");
    for (int i = 0; i < 600; ++i) {
        VRInput::SetGazeTarget(i % 60 < 50 ? button : nothing);
        park.engine->Step();
    }
    long before = bench::Allocations();
    long frame = 0;
    for (auto _ : state) {
        VRInput::SetGazeTarget(frame++ % 60 < 50 ? button : nothing);
        park.engine->Step();
    }
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - before) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK(BM_ParkGazeDwellVR);

}  // namespace

BENCHMARK_MAIN();
