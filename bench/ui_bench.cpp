// Pointer and gaze figures: the frame of a VR scene whose gaze rests on one
// of many bodies (the ray cast and the pointers' re-check every frame, which
// must not allocate), and the cost of moving a pointer between two controls.
// Measured as the runner runs: with the trace listening.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "common/TestWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/Script.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/PointerEvents.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

namespace {

struct Hover : Script, PointerEnterHandler, PointerExitHandler {
    long n = 0;
    void OnPointerEnter(const PointerEventData&) override { ++n; }
    void OnPointerExit(const PointerEventData&) override { ++n; }
};

// A VR rig looking at a wall of bodies (state.range(0) of them); the gaze
// rests on the one in the middle and a canvas button holds the touch pointer.
void BM_GazeRestingFrame(benchmark::State& state) {
    testutil::TestWorld w;
    SceneObject* head = SceneObject::Create("Head");
    head->SetTag("MainCamera");
    head->AddComponent<Camera>();
    head->AddComponent<GazePhysicsRaycaster>();
    SceneObject::Create("Reticle", head)->AddComponent<GazeReticle>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* box = SceneObject::Create("Box");
        box->SetPosition({static_cast<float>(i - n / 2) * 1.5f, 0.0f, 8.0f});
        box->AddComponent<BoxCollider>();
        box->AddComponent<Hover>();
    }
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneObject* button = SceneObject::Create("Button", SceneObject::Create("Panel", canvas));
    button->AddComponent<Button>();
    Pointer::Touch().MoveTo(button);
    VRSettings::LoadDeviceByName("cardboard");
    VRSettings::SetEnabled(true);
    w.engine->RunFrames(3);
    long before = bench::Allocations();
    for (auto _ : state) {
        w.engine->Step();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                           static_cast<double>(state.iterations()));
    if (!Pointer::Gaze().Hovered()) {
        state.SkipWithError("the gaze rests on nothing");
    }
}
BENCHMARK(BM_GazeRestingFrame)->Arg(10)->Arg(200);

// The touch pointer moving between two buttons of one panel: exit, enter and
// the routing up the parents.
void BM_PointerMoveBetweenButtons(benchmark::State& state) {
    testutil::TestWorld w;
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneObject* panel = SceneObject::Create("Panel", canvas);
    SceneObject* a = SceneObject::Create("A", panel);
    SceneObject* b = SceneObject::Create("B", panel);
    auto* ha = a->AddComponent<Hover>();
    b->AddComponent<Hover>();
    w.engine->Step();
    Pointer& touch = Pointer::Touch();
    for (auto _ : state) {
        touch.MoveTo(a);
        touch.MoveTo(b);
    }
    benchmark::DoNotOptimize(ha->n);
}
BENCHMARK(BM_PointerMoveBetweenButtons);

}  // namespace

BENCHMARK_MAIN();
