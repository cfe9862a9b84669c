// The menu's frame in VR mode while the player looks at its buttons: the
// gaze resting on a main button the scroll bar has not picked (the menu as
// it stands most of the time), and the gaze dwelling on the scroll arrow
// (the dwell routine and the progress strip each frame, a fresh dwell at
// every look; at the end of the bar the arrow's firing moves nothing).
// Target: at most 50 µs per frame and no heap allocation per frame in
// steady state.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "common/TempDir.h"
#include "frame/CUtils.h"
#include "platform/core/Engine.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Services.h"
#include "platform/ui/ScrollBar.h"
#include "platform/vr_runtime/VRInput.h"

using namespace platform;

namespace {

struct Menu {
    testutil::TempDir dir;
    std::unique_ptr<Engine> engine;
    Menu() {
        EngineOptions o;
        o.dataDirectory = dir.Path();
        engine = std::make_unique<Engine>(std::move(o));
        CUtils::SetIsVR(true);
        PreferenceStore::Current().SetInt("VRMode", 1);
        SceneManager::Load("Menu");
        for (int i = 0; i < 30; ++i) {
            engine->Step();
        }
    }
    ~Menu() {
        services::Services::Reset();
        engine.reset();
    }
    // `gaze(frame)` says where the gaze rests in each frame. Runs until every
    // first-time cost is behind, then measures.
    // Allocations of the frames in which the gaze arrives somewhere are
    // counted apart: a look that starts a dwell makes its routine then.
    template <class Gaze>
    void Measure(benchmark::State& state, Gaze gaze) {
        long frame = 0;
        SceneObject* resting = nullptr;
        for (int i = 0; i < 600; ++i) {
            resting = gaze(frame++);
            VRInput::SetGazeTarget(resting);
            engine->Step();
        }
        long steady = 0;
        long arriving = 0;
        long arrivals = 0;
        for (auto _ : state) {
            SceneObject* next = gaze(frame++);
            const long before = bench::Allocations();
            VRInput::SetGazeTarget(next);
            engine->Step();
            const long made = bench::Allocations() - before;
            if (next != resting) {
                arriving += made;
                ++arrivals;
            } else {
                steady += made;
            }
            resting = next;
        }
        state.counters["allocs/frame"] =
            static_cast<double>(steady) / static_cast<double>(state.iterations() - arrivals);
        if (arrivals > 0) {
            state.counters["allocs/look"] =
                static_cast<double>(arriving) / static_cast<double>(arrivals);
        }
    }
};

void BM_MenuGazeOnButtonVR(benchmark::State& state) {
    Menu menu;
    SceneObject* button = SceneObject::FindByPath("/Canvas/Main/ParkButton");
    menu.Measure(state, [button](long) { return button; });
}
BENCHMARK(BM_MenuGazeOnButtonVR);

void BM_MenuGazeDwellVR(benchmark::State& state) {
    Menu menu;
    SceneObject::FindByPath("/Canvas/Main/MainScrollBar")
        ->GetComponent<ScrollBar>()
        ->SetValue(0.0f);
    SceneObject* arrow = SceneObject::FindByPath("/Canvas/Main/ScrollLeft");
    SceneObject* away = SceneObject::FindByPath("/Canvas/Main/MainScrollBar");
    // 100 frames of dwell, 10 at rest on the arrow after it fired, 10 away.
    menu.Measure(state, [arrow, away](long frame) { return frame % 120 < 110 ? arrow : away; });
}
BENCHMARK(BM_MenuGazeDwellVR);

}  // namespace

BENCHMARK_MAIN();
