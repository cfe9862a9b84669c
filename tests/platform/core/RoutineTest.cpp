#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {

class Runner : public Script {
  public:
    std::vector<std::pair<std::string, long>> marks;  // (what, frame)
    void Mark(const std::string& what) { marks.emplace_back(what, Time::FrameCount()); }

    Routine Waits(double seconds) {
        Mark("begin");
        co_await Wait(seconds);
        Mark("after");
    }
    Routine Frames() {
        Mark("begin");
        co_await NextFrame();
        Mark("next");
        co_await EndOfFrame();
        Mark("end");
    }
    Routine Ticker() {
        for (;;) {
            Mark("tick");
            co_await Wait(1.0);
        }
    }
    Routine Child() {
        co_await Wait(0.5);
        Mark("child");
    }
    Routine Parent() {
        Mark("parent");
        co_await Child();
        Mark("parent-after");
    }
    Routine Instant() {
        Mark("instant");
        co_return;
    }
    Routine ParentOfInstant() {
        co_await Instant();
        Mark("went-on");
    }
    void OnLateUpdate() override {
        if (markLate) {
            Mark("late");
        }
    }
    bool markLate = false;
};
REGISTER_SCRIPT(Runner, routine("Ticker", &Runner::Ticker));

class RoutineTest : public ::testing::Test {
  protected:
    Runner* MakeRunner() { return SceneObject::Create("R")->AddComponent<Runner>(); }
    testutil::TestWorld world;
};

// Its own engines, one per case: not the fixture's.
TEST(RoutineWaitTest, WaitEndsOnFirstFrameAtOrAfterItsTime) {
    // At 60 fps frame N has time N/60. A wait begun in frame 1 (t=1/60) for
    // one second ends at the first frame with t >= 61/60: frame 61.
    struct Case {
        double seconds;
        long expectedFrame;
    };
    // The game's durations are floats, and sums of a float and a double
    // ("the clip's length + 0.1 s"): waits of whole frames still land on
    // their frame.
    const float clipLength = 0.2f;
    for (Case c : {Case{1.0, 61}, Case{0.0, 2}, Case{0.01, 2}, Case{1.0 / 60.0, 2}, Case{0.02, 3},
                   Case{3.0, 181}, Case{clipLength + 0.1, 19}, Case{0.3f, 19}, Case{0.1f, 7},
                   Case{1.0f / 60.0f, 2}, Case{0.05f, 4}, Case{3.1f, 187}}) {
        testutil::TestWorld w;
        auto* r = SceneObject::Create("R")->AddComponent<Runner>();
        w.Step();
        r->StartRoutine(r->Waits(c.seconds));
        w.Step(200);
        ASSERT_EQ(r->marks.size(), 2u) << c.seconds;
        EXPECT_EQ(r->marks[0].second, 1);
        EXPECT_EQ(r->marks[1].second, c.expectedFrame) << "wait of " << c.seconds << " s";
        w.engine.reset();
    }
}

TEST(RoutineWaitTest, LongWaitsLandOnTheirFrameAndEqualWaitsKeepTheirOrder) {
    // Waits beyond a few seconds are kept apart from the near ones until they
    // come close; they still land on their frame. Waits of one length begun
    // in one frame resume in the order they began, whenever they fall due
    // together, and a wait that never ends holds back none of them.
    testutil::TestWorld w;
    std::vector<Runner*> runners;
    for (int i = 0; i < 6; ++i) {
        runners.push_back(SceneObject::Create("R")->AddComponent<Runner>());
    }
    w.Step();
    runners[0]->StartRoutine(runners[0]->Waits(std::numeric_limits<double>::quiet_NaN()));
    runners[1]->StartRoutine(runners[1]->Waits(20.0));
    runners[2]->StartRoutine(runners[2]->Waits(100.0));
    for (int i = 3; i < 6; ++i) {
        runners[i]->StartRoutine(runners[i]->Waits(9.0));
    }
    std::vector<Runner*> order;
    for (int frame = 0; frame < 6100; ++frame) {
        w.Step();
        for (Runner* r : runners) {
            if (r->marks.size() == 2 && r->marks[1].second == w.Frame() &&
                std::find(order.begin(), order.end(), r) == order.end()) {
                order.push_back(r);
            }
        }
    }
    EXPECT_EQ(runners[0]->marks.size(), 1u) << "a wait of NaN seconds never ends";
    ASSERT_EQ(runners[1]->marks.size(), 2u);
    EXPECT_EQ(runners[1]->marks[1].second, 1201);
    ASSERT_EQ(runners[2]->marks.size(), 2u);
    EXPECT_EQ(runners[2]->marks[1].second, 6001);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(runners[3]->marks[1].second, 541);
    EXPECT_EQ(order[0], runners[3]);
    EXPECT_EQ(order[1], runners[4]);
    EXPECT_EQ(order[2], runners[5]);
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    auto* r = MakeRunner();
    r->markLate = true;
    world.Step();
    r->marks.clear();
    r->StartRoutine(r->Frames());  // between frames: counts as frame 1
    world.Step();
    // begin (frame 1), then frame 2: next (routine step) before late update,
    // end after late update.
    std::vector<std::pair<std::string, long>> want{
        {"begin", 1}, {"next", 2}, {"late", 2}, {"end", 2}};
    EXPECT_EQ(r->marks, want);
}

TEST_F(RoutineTest, PausedRoutineRunsOnFromWhereItStood) {
    auto* r = MakeRunner();
    world.Step();
    RoutineHandle h = r->StartRoutine(r->Ticker());  // tick at frame 1
    world.RunUntil(1.5);                             // tick at frame 61
    r->PauseRoutine(h);
    EXPECT_TRUE(h.IsPaused());
    world.RunUntil(5.0);
    EXPECT_EQ(r->marks.size(), 2u) << "a paused routine does nothing";
    r->ResumeRoutine(h);  // runs on at once: the abandoned wait is over
    EXPECT_EQ(r->marks.size(), 3u);
    EXPECT_EQ(r->marks.back().second, 300);
    world.RunUntil(6.1);
    EXPECT_EQ(r->marks.size(), 4u);
}

TEST_F(RoutineTest, StopByNameAndStopAll) {
    auto* r = MakeRunner();
    world.Step();
    r->StartRoutine("Ticker");
    r->StartRoutine("Ticker");
    r->StartRoutine(r->Waits(10));
    EXPECT_EQ(r->RoutineCount(), 3u);
    r->StopRoutine("Ticker");
    EXPECT_EQ(r->RoutineCount(), 1u);
    r->StopAllRoutines();
    EXPECT_EQ(r->RoutineCount(), 0u);
    world.RunUntil(12);
    EXPECT_EQ(r->marks.size(), 3u) << "two ticks and one begin, nothing after the stop";
}

TEST_F(RoutineTest, UnknownRoutineNameIsLoggedNotFatal) {
    auto* r = MakeRunner();
    EXPECT_FALSE(r->StartRoutine("loadGame"));
    EXPECT_TRUE(world.log.Contains("no routine named \"loadGame\""));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectAndOnDeactivation) {
    auto* r = MakeRunner();
    world.Step();
    RoutineHandle h = r->StartRoutine(r->Ticker());
    r->Owner().SetActive(false);
    EXPECT_FALSE(h.IsRunning()) << "deactivating the object ends its routines";
    r->Owner().SetActive(true);
    h = r->StartRoutine(r->Ticker());
    SceneObject::Destroy(&r->Owner());
    world.Step();
    EXPECT_FALSE(h.IsRunning());
    world.RunUntil(3);  // nothing may touch the destroyed script
}

TEST_F(RoutineTest, WaitingForAnotherRoutine) {
    auto* r = MakeRunner();
    world.Step();
    r->StartRoutine(r->Parent());
    world.RunUntil(1.0);
    ASSERT_EQ(r->marks.size(), 3u);
    EXPECT_EQ(r->marks[1].first, "child");
    EXPECT_EQ(r->marks[2].first, "parent-after");
    EXPECT_EQ(r->marks[1].second, r->marks[2].second) << "the parent goes on in the same frame";
    r->marks.clear();
    r->StartRoutine(r->ParentOfInstant());
    ASSERT_EQ(r->marks.size(), 2u) << "a child that ends at once does not hold the parent";
}

TEST_F(RoutineTest, StopFromInsideTheRoutineItself) {
    struct SelfStopper : Script {
        int steps = 0;
        Routine Loop() {
            for (;;) {
                ++steps;
                if (steps == 3) {
                    StopAllRoutines();
                }
                co_await NextFrame();
            }
        }
    };
    auto* s = SceneObject::Create("S")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Loop());
    world.Step(10);
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(s->RoutineCount(), 0u);
}

// A wait leaves an entry behind when the routine is woken some other way
// (pause and resume, a stop and a new routine in the same record): such an
// entry must never run a routine a second time in one frame.
TEST_F(RoutineTest, LeftoverWaitsNeverRunARoutineTwice) {
    struct Counter : Script {
        int a = 0, b = 0;
        Routine CountA() {
            for (;;) {
                ++a;
                co_await NextFrame();
            }
        }
        Routine CountB() {
            for (;;) {
                ++b;
                co_await NextFrame();
            }
        }
    };
    auto* c = SceneObject::Create("C")->AddComponent<Counter>();
    world.Step();
    RoutineHandle h = c->StartRoutine(c->CountA());
    world.Step();
    EXPECT_EQ(c->a, 2);
    c->PauseRoutine(h);
    c->ResumeRoutine(h);  // runs on at once and waits anew
    EXPECT_EQ(c->a, 3);
    world.Step(2);
    EXPECT_EQ(c->a, 5) << "once per frame after a pause and resume";

    c->StopRoutine(h);
    RoutineHandle other = c->StartRoutine(c->CountB());  // takes the freed record
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(other.IsRunning());
    world.Step(2);
    EXPECT_EQ(c->a, 5) << "the stopped routine stays stopped";
    EXPECT_EQ(c->b, 3) << "the new routine runs once per frame";
}

// Runs must come out the same every time: routines that waited the frame
// before too run first, in their order, then the newly waiting ones.
TEST_F(RoutineTest, NextFrameWaitsRunInAFixedOrder) {
    struct Named : Script {
        std::vector<std::string>* order = nullptr;
        Routine Every(std::string name) {
            for (;;) {
                co_await NextFrame();
                order->push_back(name);
            }
        }
    };
    std::vector<std::string> order;
    auto* n = SceneObject::Create("N")->AddComponent<Named>();
    n->order = &order;
    world.Step();
    n->StartRoutine(n->Every("a"));
    n->StartRoutine(n->Every("b"));
    world.Step();
    n->StartRoutine(n->Every("c"));
    world.Step(2);
    std::vector<std::string> want{"a", "b", "a", "b", "c", "a", "b", "c"};
    EXPECT_EQ(order, want);
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectAtOnceEndsCleanly) {
    struct Doomed : Script {
        Routine Go() {
            SceneObject::DestroyImmediate(&Owner());
            co_await NextFrame();  // the script is gone: this wait must end the routine
            ADD_FAILURE() << "ran on after its script was destroyed";
        }
    };
    auto* d = SceneObject::Create("D")->AddComponent<Doomed>();
    world.Step();
    d->StartRoutine(d->Go());
    world.Step(3);
    EXPECT_EQ(SceneObject::Find("D"), nullptr);
}

TEST_F(RoutineTest, TimeScaleStopsScaledWaitsButNotRealtimeOnes) {
    struct Both : Script {
        long scaled = -1, real = -1;
        Routine A() {
            co_await Wait(1.0);
            scaled = Time::FrameCount();
        }
        Routine B() {
            co_await WaitRealtime(1.0);
            real = Time::FrameCount();
        }
    };
    auto* b = SceneObject::Create("B")->AddComponent<Both>();
    world.Step();
    b->StartRoutine(b->A());
    b->StartRoutine(b->B());
    Time::SetScale(0.0f);
    world.RunUntil(3.0);
    EXPECT_EQ(b->scaled, -1);
    EXPECT_EQ(b->real, 61);
}

class Caller : public Script {
  public:
    int pings = 0;
    void Ping() { ++pings; }
};
REGISTER_SCRIPT(Caller, method("Ping", &Caller::Ping));

TEST(ScheduledCallTest, DelayRepeatAndCancel) {
    testutil::TestWorld world;
    auto* c = SceneObject::Create("C")->AddComponent<Caller>();
    world.Step();  // frame 1, t = 1/60
    c->ScheduleCall("Ping", 0.5f, 1.0f);
    EXPECT_TRUE(c->IsCallScheduled("Ping"));
    world.RunUntil(0.5);
    EXPECT_EQ(c->pings, 0);
    world.RunUntil(0.5 + 2.0 / 60.0);  // due at 0.5 + 1/60
    EXPECT_EQ(c->pings, 1);
    world.RunUntil(2.6);
    EXPECT_EQ(c->pings, 3);
    c->CancelCall("Ping");
    EXPECT_FALSE(c->IsCallScheduled("Ping"));
    world.RunUntil(5);
    EXPECT_EQ(c->pings, 3);
    c->ScheduleCall("Nope", 1.0f);
    EXPECT_TRUE(world.log.Contains("cannot schedule \"Nope\""));
    c->ScheduleCall("Ping", 1.0f);
    SceneObject::Destroy(&c->Owner());
    world.RunUntil(8);  // the call dies with its script
}

class ChainCaller : public Script {
  public:
    std::vector<std::string> calls;
    void First() {
        calls.push_back("First");
        ScheduleCall("Now", 0.0f);  // already due: runs in this step
        CancelCall("Third");        // due in this step too, but not yet run
    }
    void Second() { calls.push_back("Second"); }
    void Third() { calls.push_back("Third"); }
    void Now() { calls.push_back("Now"); }
};
REGISTER_SCRIPT(ChainCaller, method("First", &ChainCaller::First),
                method("Second", &ChainCaller::Second), method("Third", &ChainCaller::Third),
                method("Now", &ChainCaller::Now));

TEST(ScheduledCallTest, ACallMayScheduleAndCancelCallsOfItsOwnStep) {
    testutil::TestWorld world;
    auto* c = SceneObject::Create("C")->AddComponent<ChainCaller>();
    world.Step();
    c->ScheduleCall("Third", 0.5f);
    c->ScheduleCall("Second", 0.5f);
    c->ScheduleCall("First", 0.49f);
    world.RunUntil(0.6);
    EXPECT_EQ(c->calls, (std::vector<std::string>{"First", "Second", "Now"}));
    EXPECT_FALSE(c->IsCallScheduled("Third"));
}

TEST(ScheduledCallTest, FloatDelaysAndPeriodsLandOnTheirFrames) {
    // A delay of 0.3 s and a period of 0.1 s, both floats, begun at frame 1:
    // calls at frames 19, 25, 31, ... and after a hundred repeats still on
    // the frame, not one late.
    testutil::TestWorld world;
    auto* c = SceneObject::Create("C")->AddComponent<Caller>();
    world.Step();
    c->ScheduleCall("Ping", 0.3f, 0.1f);
    std::vector<long> frames;
    for (int i = 0; i < 640; ++i) {
        const int before = c->pings;
        world.Step();
        if (c->pings != before) {
            frames.push_back(world.Frame());
        }
    }
    ASSERT_GE(frames.size(), 101u);
    for (size_t k = 0; k < 101; ++k) {
        EXPECT_EQ(frames[k], 19 + 6 * static_cast<long>(k)) << "call " << k;
    }
}

}  // namespace
