/*
 * Pins down the order of the stages in one frame. A script and an engine system each append a
 * label to a shared list from their hooks, and the script adds more from three routines and a
 * scheduled call. The test sets all of this up between frames, runs a single step and compares the
 * list with the expected sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

// Shared by the script and the system, so their labels interleave in the order they ran. Nothing
// here clears it; another test using it would have to do so first.
std::vector<std::string> gOrder;

// Every hook of a script, labelled: the frame order as it is run.
class Probe : public Script {
  public:
    void OnStart() override { gOrder.push_back("start"); }
    void OnFixedUpdate() override { gOrder.push_back("fixed update"); }
    void OnUpdate() override { gOrder.push_back("update"); }
    void OnLateUpdate() override { gOrder.push_back("late update"); }
    void OnDebugOverlay() override { gOrder.push_back("overlay"); }
    void OnDestroy() override { gOrder.push_back("destroy"); }
    void Scheduled() { gOrder.push_back("scheduled call"); }

    Routine NextFrameWait() {
        co_await NextFrame();
        gOrder.push_back("next-frame routine");
    }
    Routine TimedWait() {
        // As long as one frame at 60 frames a second, so the wait is over within the single step
        // of the test.
        co_await Wait(1.0 / 60.0);
        gOrder.push_back("timed routine");
    }
    Routine EndOfFrameWait() {
        co_await EndOfFrame();
        gOrder.push_back("end-of-frame routine");
    }
};
// ScheduleCall finds the method by this registered name.
REGISTER_SCRIPT(Probe, method("Scheduled", &Probe::Scheduled));

struct ProbeSystem : EngineSystem {
    void FixedStep(double) override { gOrder.push_back("system fixed step"); }
    void Input() override { gOrder.push_back("system input"); }
    void Animate(double) override { gOrder.push_back("system animate"); }
    void Draw() override { gOrder.push_back("system draw"); }
};

// The documented order of a frame (Engine.h, ARCHITECTURE.md), one label
// from every stage. Swapping any two adjacent stages fails here.
TEST(FrameOrderTest, EveryStageRunsInTheDocumentedOrder) {
    testutil::TestWorld world;
    // The frame of 1/60 s, about 0.0167 s, holds one step of 0.015 s. A delta of 0.02 s would not
    // fit, and the two fixed-step labels would be missing.
    Time::SetFixedDelta(0.015f);  // one fixed step in the first frame
    world.Engine().System<ProbeSystem>();
    auto* probe = SceneObject::Create("Probe")->AddComponent<Probe>();
    // Between frames: everything below acts in the next frame.
    probe->StartRoutine(probe->NextFrameWait());
    probe->StartRoutine(probe->TimedWait());
    probe->StartRoutine(probe->EndOfFrameWait());
    probe->ScheduleCall("Scheduled", 1.0f / 60.0f);
    // Destruction is requested before the step, yet the object must still go through the whole
    // frame: its label is expected last.
    SceneObject::Destroy(&probe->Owner());
    world.Step();

    const std::vector<std::string> want{
        "start",                 // 3
        "fixed update",          // 4
        "system fixed step",     //
        "system input",          // 5
        "update",                // 6
        "scheduled call",        // 7
        "next-frame routine",    // 8
        "timed routine",         //
        "system animate",        // 9
        "late update",           // 10
        "overlay",               // 11
        "system draw",           //
        "end-of-frame routine",  // 12
        "destroy",               // 13
    };
    // Comparing the full lists also catches a stage that is missing or runs twice.
    EXPECT_EQ(gOrder, want);
}

}  // namespace
