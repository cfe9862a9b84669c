// Two engines in one process (two test worlds at once), stepped in turn: each
// keeps its own weak references, engine statics, notification listeners,
// services and data directory, and making or ending one leaves the other's
// alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TestWorld.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Notification.h"
#include "platform/core/Paths.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "platform/services/testing/FakeAnalyticsService.h"

using namespace platform;

namespace {

// A script as the game writes them: a static instance and a static setting,
// a static notification raised every frame.
class Ticker : public Script {
  public:
    static Ref<Ticker> instance;
    static std::string mode;
    static Notification<long> OnTick;

    void OnCreate() override {
        instance = this;
        made = &Engine::Current();
    }
    void OnUpdate() override {
        ++updates;
        // Every call reaches the engine that runs the script.
        if (&Engine::Current() != made || instance.Get() != this) {
            ++foreign;
        }
        OnTick.Raise(Time::FrameCount());
    }

    Engine* made = nullptr;
    int updates = 0;
    int foreign = 0;
};
Ref<Ticker> Ticker::instance;
std::string Ticker::mode = "walk";
Notification<long> Ticker::OnTick;
REGISTER_SCRIPT(Ticker);
REGISTER_ENGINE_STATICS(Ticker::instance, Ticker::mode);

Ticker* MakeTicker(testutil::TestWorld& world, const std::string& name) {
    world.Engine().MakeCurrent();
    return SceneObject::Create(name)->AddComponent<Ticker>();
}

TEST(TwoEnginesTest, TwoWorldsSteppedInTurnKeepTheirOwnState) {
    testutil::TestWorld a;
    Ticker* inA = MakeTicker(a, "A");
    Ticker::mode = "ride";
    long ticksInA = 0;
    Ticker::OnTick.Subscribe([&](long) { ++ticksInA; });
    auto analyticsA = std::make_unique<services::testing::FakeAnalyticsService>();
    auto* fakeA = analyticsA.get();
    services::Services::InstallAnalytics(std::move(analyticsA));

    // Making the second engine resets nothing of the first.
    testutil::TestWorld b;
    EXPECT_FALSE(Ticker::instance) << "a new engine starts with its statics' first values";
    EXPECT_EQ(Ticker::mode, "walk");
    EXPECT_EQ(Ticker::OnTick.ListenerCount(), 0u);
    Ticker* inB = MakeTicker(b, "B");
    long ticksInB = 0;
    Ticker::OnTick.Subscribe([&](long) { ++ticksInB; });
    services::Services::Analytics().LogEvent("b_event");
    EXPECT_TRUE(fakeA->Names().empty()) << "b's event reached a's analytics";
    EXPECT_NE(Paths::DataDirectory(), a.data.Path());
    EXPECT_EQ(Paths::DataDirectory(), b.data.Path());

    // Same slot numbers in two tables: each Ref still names its own object.
    Ref<Ticker> refA(inA);
    Ref<Ticker> refB(inB);
    EXPECT_EQ(refA.Get(), inA);
    EXPECT_EQ(refB.Get(), inB);

    for (int frame = 0; frame < 6; ++frame) {
        a.Step();
        if (frame % 2 == 0) {
            b.Step();
        }
    }
    EXPECT_EQ(inA->updates, 6);
    EXPECT_EQ(inB->updates, 3);
    EXPECT_EQ(inA->foreign + inB->foreign, 0);
    EXPECT_EQ(ticksInA, 6);
    EXPECT_EQ(ticksInB, 3);
    EXPECT_EQ(a.Frame(), 6);
    EXPECT_EQ(b.Frame(), 3);

    // Stepping a puts back b, which was current.
    EXPECT_EQ(&Engine::Current(), &b.Engine());
    EXPECT_EQ(Ticker::instance.Get(), inB);
    a.Engine().MakeCurrent();
    EXPECT_EQ(Ticker::instance.Get(), inA);
    EXPECT_EQ(Ticker::mode, "ride");
    EXPECT_EQ(Paths::DataDirectory(), a.data.Path());
    services::Services::Analytics().LogEvent("a_event");
    EXPECT_EQ(fakeA->Names(), std::vector<std::string>{"a_event"});

    // Destroying a's object empties only a's references.
    SceneObject::Destroy(&inA->Owner());
    a.Step();
    EXPECT_FALSE(refA);
    EXPECT_EQ(refB.Get(), inB);
    b.Step();
    EXPECT_EQ(inB->updates, 4);
}

TEST(TwoEnginesTest, AnEngineThatEndsTakesOnlyItsOwnStateWithIt) {
    auto a = std::make_unique<testutil::TestWorld>();
    Ticker* inA = MakeTicker(*a, "A");
    Ref<Ticker> refA(inA);
    Ticker::mode = "ride";
    testutil::TestWorld b;
    Ticker* inB = MakeTicker(b, "B");
    Ref<Ticker> refB(inB);
    long ticksInB = 0;
    Ticker::OnTick.Subscribe([&](long) { ++ticksInB; });

    a.reset();  // while b is current
    EXPECT_EQ(&Engine::Current(), &b.Engine());
    EXPECT_FALSE(refA) << "a Ref into an engine that is gone reads as empty";
    EXPECT_EQ(refB.Get(), inB);
    EXPECT_EQ(Ticker::instance.Get(), inB);
    EXPECT_EQ(Ticker::mode, "walk");
    b.Step();
    EXPECT_EQ(ticksInB, 1);

    // A third engine, made after the first is gone, reuses none of its ids.
    testutil::TestWorld c;
    Ticker* inC = MakeTicker(c, "C");
    EXPECT_FALSE(refA);
    EXPECT_NE(Ref<Ticker>(inC), refB);
}

TEST(TwoEnginesTest, WithNoEngineCurrentTheProcessKeepsItsOwnState) {
    // Listeners and objects made outside any engine never reach one, and an
    // engine's go with it.
    long outside = 0;
    int token = Ticker::OnTick.Subscribe([&](long) { ++outside; });
    {
        testutil::TestWorld world;
        EXPECT_EQ(Ticker::OnTick.ListenerCount(), 0u);
        MakeTicker(world, "T");
        world.Step();
        EXPECT_EQ(outside, 0);
    }
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_FALSE(Ticker::instance);
    Ticker::OnTick.Raise(0);
    EXPECT_EQ(outside, 1);
    Ticker::OnTick.Unsubscribe(token);
}

}  // namespace

namespace {

// Scene handles are numbered per engine: a run's trace does not depend on the
// engines a process made before it.
TEST(TwoEnginesTest, EachEngineNumbersItsScenesFromTheStart) {
    int first = 0;
    {
        testutil::TestWorld a;
        first = SceneManager::Active().Handle();
        Scene extra("Extra", -1);
        EXPECT_GT(extra.Handle(), first);
    }
    testutil::TestWorld b;
    EXPECT_EQ(SceneManager::Active().Handle(), first);
}

}  // namespace
