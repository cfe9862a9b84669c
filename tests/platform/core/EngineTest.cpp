/*
 * Checks the engine's frame loop at its edges: systems added while a stage is running, and frames
 * whose time scale, length or fixed delta is extreme. The first test lets one system create others
 * in its input stage and counts when they first run. The other two read the engine's time state
 * after a step to see that the delta is capped and that the number of fixed steps stays bounded.
 */
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "common/TestWorld.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"
#include "platform/core/detail/EngineAccess.h"

using namespace platform;

namespace {

// Each N gives a distinct type, so System<Late<N>>() makes a separate system for each number.
template <int N>
struct Late : EngineSystem {
    int inputs = 0;
    void Input() override { ++inputs; }
};

// Makes sixteen systems during its own input stage: enough to move the list.
struct Maker : EngineSystem {
    void Input() override { Make(std::make_integer_sequence<int, 16>{}); }
    template <int... N>
    void Make(std::integer_sequence<int, N...>) {
        (Engine::Current().System<Late<N>>(), ...);
    }
};

TEST(EngineTest, ASystemMadeDuringAStageJoinsFromTheNextStage) {
    testutil::TestWorld world;
    world.Engine().System<Maker>();
    world.Step();
    ASSERT_NE(world.Engine().FindSystem<Late<15>>(), nullptr);
    // The new systems miss the input stage that created them, so their count is still 0 after the
    // first step and 1 after the second.
    EXPECT_EQ(world.Engine().FindSystem<Late<0>>()->inputs, 0);
    world.Step();
    EXPECT_EQ(world.Engine().FindSystem<Late<0>>()->inputs, 1);
    EXPECT_EQ(world.Engine().FindSystem<Late<15>>()->inputs, 1);
}

// Counts fixed updates; past any sane number it fails the test and ends the
// frame itself (a fixed delta no step can reach), so a runaway frame fails
// instead of hanging the suite.
class FixedCounter : public platform::Script {
  public:
    long steps = 0;
    void OnFixedUpdate() override {
        if (++steps == 10'000) {
            // ADD_FAILURE records the failure without leaving the function, so the frame still has
            // to be ended by the assignment that follows.
            ADD_FAILURE() << "a frame ran 10,000 fixed steps";
            detail::EngineAccess::MutableTime(Engine::Current()).fixedDelta =
                std::numeric_limits<double>::quiet_NaN();
        }
    }
};

TEST(EngineTest, AFrameEndsWhateverTheTimeScaleOrTheClock) {
    struct Case {
        const char* what;
        double fps;
        float scale;
        float fixedDelta;
    };
    const Case cases[] = {
        {"time scale 1e9", 60.0, 1e9f, 0.02f},
        {"infinite time scale", 60.0, std::numeric_limits<float>::infinity(), 0.02f},
        {"a frame of 1e9 s", 1e-9, 1.0f, 0.02f},
        {"a fixed delta of 1 us", 60.0, 1.0f, 1e-6f},
    };
    for (const Case& c : cases) {
        testutil::TestWorld world(c.fps);
        auto* counter = SceneObject::Create("C")->AddComponent<FixedCounter>();
        // The first frame runs with ordinary settings. The extreme ones are set after it, and the
        // counter is reset, so only the next frame is measured.
        world.Step();  // the start step
        Time::SetScale(c.scale);
        Time::SetFixedDelta(c.fixedDelta);
        const double before = world.Engine().GetTime().time;
        counter->steps = 0;
        world.Step();
        const TimeState& t = world.Engine().GetTime();
        EXPECT_LE(t.delta, t.maxDelta) << c.what;
        EXPECT_GT(t.delta, 0.0) << c.what;
        EXPECT_DOUBLE_EQ(t.time - before, t.delta) << c.what;
        // A delta capped at 1/3 s needs about 17 steps of 0.02 s. At 1 us, a frame of 1/60 s would
        // need over 16,000, so the step count needs a bound of its own.
        EXPECT_LE(counter->steps, 32) << c.what;
        EXPECT_GE(counter->steps, 1) << c.what;
    }
}

TEST(EngineTest, OnlyAFrameBeyondTheMaximumDeltaIsCapped) {
    // Four frames a second give 0.25 s, below the cap of 1/3 s, so the delta passes unchanged.
    // Scale 2 makes it 0.5 s, which is cut to 1/3 s.
    testutil::TestWorld world(4.0);
    world.Step();
    EXPECT_DOUBLE_EQ(world.Engine().GetTime().delta, 0.25);
    Time::SetScale(2.0f);
    world.Step();
    EXPECT_NEAR(world.Engine().GetTime().delta, 1.0 / 3.0, 1e-12) << "0.5 s capped";
}

}  // namespace
