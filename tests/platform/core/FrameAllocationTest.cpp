// Steady-state frames allocate nothing. The counter replaces the global
// operator new of the test program; under the address sanitizer, whose own
// allocator must stay in charge, the cases are skipped.
#include <gtest/gtest.h>

#if !defined(__SANITIZE_ADDRESS__)
#include "common/AllocationCounter.h"
#endif

#include "common/TestWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Script.h"

using namespace platform;

namespace {

long CountAllocations() {
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#else
    return bench::Allocations();
#endif
}

#if defined(__SANITIZE_ADDRESS__)
#define DP_SKIP_UNDER_SANITIZER() GTEST_SKIP() << "the sanitizer's allocator is not counted"
#else
#define DP_SKIP_UNDER_SANITIZER() (void)0
#endif

class Repeater : public Script {
  public:
    int calls = 0;
    void OnTheTimer() { ++calls; }
};
REGISTER_SCRIPT(Repeater,
                method("OnTheTimerWithAMethodNameLongerThanSmallStrings", &Repeater::OnTheTimer));

TEST(FrameAllocationTest, ARepeatingScheduledCallAllocatesNothingWhenItRepeats) {
    DP_SKIP_UNDER_SANITIZER();
    testutil::TestWorld world;
    auto* r = SceneObject::Create("R")->AddComponent<Repeater>();
    r->ScheduleCall("OnTheTimerWithAMethodNameLongerThanSmallStrings", 0.0f, 0.05f);
    world.Step(60);  // lists reach their size
    const long before = CountAllocations();
    world.Step(240);
    EXPECT_EQ(CountAllocations() - before, 0) << r->calls << " calls";
    EXPECT_GT(r->calls, 70);
}

// A routine started again and again (a button's lock on every press, a lap's
// timer) finds the frame its last run left: from the second start on, on a
// script made afresh as a reloaded scene makes them, nothing is allocated.
class Presser : public Script {
  public:
    int ended = 0;
    Routine Lock(float seconds) {
        co_await Wait(seconds);
        ++ended;
    }
    Routine Dwell() { co_await Wait(10.0f); }
};
REGISTER_SCRIPT(Presser);

TEST(FrameAllocationTest, ARoutineStartedAgainAllocatesNothing) {
    DP_SKIP_UNDER_SANITIZER();
    testutil::TestWorld world;
    auto* first = SceneObject::Create("P1")->AddComponent<Presser>();
    first->StartRoutine(first->Dwell());
    first->StartRoutine(first->Lock(0.1f));
    world.Step(30);
    ASSERT_EQ(first->ended, 1);
    first->StopAllRoutines();
    // The next button's dwell begins as the gaze arrives; its press comes later.
    auto* second = SceneObject::Create("P2")->AddComponent<Presser>();
    second->StartRoutine(second->Dwell());
    world.Step(1);
    const long before = CountAllocations();
    second->StartRoutine(second->Lock(0.1f));
    world.Step(30);
    EXPECT_EQ(CountAllocations() - before, 0) << "a second press's lock";
    EXPECT_EQ(second->ended, 1);
}

// A scene's objects are made before the old scene's are let go, so the
// weak-reference slots can all come back at once, more than ever came back
// before; a destroy (the ride music's end) must still find room for its slot.
TEST(FrameAllocationTest, DestroyingObjectsAllocatesNothingOnceTheyExist) {
    DP_SKIP_UNDER_SANITIZER();
    testutil::TestWorld world;
    std::vector<SceneObject*> objects;
    objects.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        objects.push_back(SceneObject::Create("O"));
    }
    const long before = CountAllocations();
    for (SceneObject* o : objects) {
        SceneObject::DestroyImmediate(o);
    }
    EXPECT_EQ(CountAllocations() - before, 0) << "destroying 1000 objects";
}

TEST(FrameAllocationTest, TheMenusFramesAllocateNothing) {
    DP_SKIP_UNDER_SANITIZER();
    testutil::TestWorld world;
    SceneManager::Load("Menu");
    world.Step(600);  // past the menu's start-up
    const long before = CountAllocations();
    world.Step(480);
    EXPECT_EQ(CountAllocations() - before, 0) << "in 480 frames of the menu";
}

TEST(FrameAllocationTest, TheRideParksDinosaursGoRoundTheirStatesAndSoundsAllocatingNothing) {
    DP_SKIP_UNDER_SANITIZER();
    testutil::TestWorld world;
    world.trace.Stop();  // as a player's run: trace events are built only for a listener
    SceneManager::Load("Wheel");
    world.Step(60 * 14);  // past the brachiosaur's first browse-and-call cycle (12 s)
    int calls = 0;
    int knocks = 0;
    const int listener = AudioSource::OnPlay.Subscribe([&](AudioSource& source, const AudioClip&) {
        ++calls;
        knocks += source.Owner().Name() == "StukPuk" ? 1 : 0;
    });
    const long before = CountAllocations();
    world.Step(60 * 30);
    EXPECT_EQ(CountAllocations() - before, 0) << "in 30 s of the wheel's park";
    AudioSource::OnPlay.Unsubscribe(listener);
    EXPECT_GE(knocks, 2) << "the call state's knock, once per cycle";
    EXPECT_GE(calls, 4 + knocks) << "the browse and call voices";
}

}  // namespace
