#include <gtest/gtest.h>

#include <utility>

#include "common/TestWorld.h"

using namespace platform;

namespace {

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
    EXPECT_EQ(world.Engine().FindSystem<Late<0>>()->inputs, 0);
    world.Step();
    EXPECT_EQ(world.Engine().FindSystem<Late<0>>()->inputs, 1);
    EXPECT_EQ(world.Engine().FindSystem<Late<15>>()->inputs, 1);
}

}  // namespace
