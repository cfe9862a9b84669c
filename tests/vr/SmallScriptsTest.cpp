/*
 * Loads a goal and one agent that targets it, moves the goal, then steps the world and checks the
 * agent's progress along z.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "vr/VRSceneWorld.h"

using namespace platform;
using vrtest::json;

namespace {

TEST(NavAgentScriptsTest, SendsItsAgentAfterTheTarget) {
    vrtest::VRSceneWorld world;
    auto follower = [](const char* name, const char* type, float x) {
        return json{
            {"name", name},
            {"position", {x, 0, 0}},
            {"components", {{{"type", "NavigationAgent"}}, {{"type", type}, {"target", "/Goal"}}}}};
    };
    world.Load("IslandPark", {{{"name", "Goal"}, {"position", {0, 0, 10}}},
                              follower("Simple", "SimpleNavAgent", -2)});
    SceneObject::Find("Goal")->SetPosition({0, 0, 20});
    world.Step(120);
    // The agent starts at x -2, so 7 m straight toward z 20 gains about 6.97 in z; the tolerance
    // covers that slant.
    EXPECT_NEAR(SceneObject::Find("Simple")->Position().z, 7.0f, 0.2f)
        << "3.5 m/s toward the moved goal";
}

}  // namespace
