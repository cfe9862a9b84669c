/*
 * Checks small components by themselves, each test in a world of a few JSON objects: two that send
 * a navigation agent after a target, a flag that says whether walking is allowed, and the
 * controller of a ride. The tests call the component's methods directly or let frames pass, then
 * read the objects' state or the trace. Where a result could also be the starting state, the scene
 * or the calls first set the opposite.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "vr/MoveInVR.h"
#include "vr/VRController.h"
#include "vr/VRSceneWorld.h"

using namespace platform;
using vrtest::json;

namespace {

TEST(NavAgentScriptsTest, BothSendTheirAgentAfterTheTarget) {
    vrtest::VRSceneWorld world;
    // Both agents get the same set-up apart from the script type and their side, so one
    // expectation fits the two.
    auto follower = [](const char* name, const char* type, float x) {
        return json{
            {"name", name},
            {"position", {x, 0, 0}},
            {"components", {{{"type", "NavigationAgent"}}, {{"type", type}, {"target", "/Goal"}}}}};
    };
    world.Load("IslandPark", {{{"name", "Goal"}, {"position", {0, 0, 10}}},
                              follower("Simple", "SimpleNavAgent", -2),
                              follower("Sample", "SampleNavMesh", 2)});
    SceneObject::Find("Goal")->SetPosition({0, 0, 20});
    // 120 frames are 2 s, so 3.5 m/s makes 7 m. The slight diagonal from x = 2 to the goal costs
    // only about 0.03 m of z, and the goal at 20 m is not reached.
    world.Step(120);
    for (const char* name : {"Simple", "Sample"}) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(SceneObject::Find(name)->Position().z, 7.0f, 0.2f)
            << "3.5 m/s toward the moved goal";
    }
}

TEST(MoveInVRTest, TheFlagFollowsTheControlsAndClearsOnEnableAndDisable) {
    vrtest::VRSceneWorld world;
    // CanMove is stored as true, so finding it false shows that enabling cleared it.
    world.Load("IslandPark", {{{"name", "Walker"},
                               {"position", {1, 0, 2}},
                               {"components", {{{"type", "MoveInVR"}, {"CanMove", true}}}}}});
    auto* move = SceneObject::Find("Walker")->GetComponent<MoveInVR>();
    EXPECT_FALSE(move->CanMove) << "cleared when enabled";
    EXPECT_EQ(move->startPosition, glm::vec3(1, 0, 2));
    move->moveStart();
    EXPECT_TRUE(move->CanMove);
    move->SetEnabled(false);
    EXPECT_FALSE(move->CanMove);
    move->SetEnabled(true);
    // Enabling has already cleared the flag, so it is raised first; otherwise moveStop would have
    // nothing to change.
    move->moveStart();
    move->moveStop();
    EXPECT_FALSE(move->CanMove);
}

TEST(VRControllerTest, KeepsTheScreenAwakeRidesOnceAndReloadsOnASecondStart) {
    vrtest::VRSceneWorld world;
    // The clip does not play by itself and the music starts inactive, so both can only be set
    // going by StartRide.
    world.Load(
        "Wooden",
        {{{"name", "Controller"},
          {"components", {{{"type", "VRController"}, {"Anim", "/Ride"}, {"Muza", "/Music"}}}}},
         {{"name", "Ride"},
          {"components",
           {{{"type", "ClipPlayer"}, {"clip", "CarLightsOn"}, {"playAutomatically", false}}}}},
         {{"name", "Music"}, {"active", false}}});
    EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
    auto* controller = SceneObject::Find("Controller")->GetComponent<VRController>();
    controller->StartRide();
    EXPECT_TRUE(SceneObject::FindByPath("/Music")->ActiveSelf());
    EXPECT_GE(world.FrameOf("clip.play", "path", "/Ride"), 0);
    world.RunUntil(world.Now() + 0.7);  // the clip's 0.6 s
    // FindByPath finds inactive objects too, so null means that the music was destroyed and not
    // merely switched off.
    EXPECT_EQ(SceneObject::FindByPath("/Music"), nullptr) << "the music goes with the ride's end";
    controller->StartRide();
    world.Step(3);
    EXPECT_EQ(world.trace.Named("scene.load").back().fields["scene"], "Wooden") << "reloaded";
}

TEST(VRControllerTest, BackToMenuLeavesVRFirst) {
    vrtest::VRSceneWorld world;
    world.StartVR();
    // Neither Anim nor Muza is given, so leaving for the menu has to work without them.
    world.Load("Wooden", {{{"name", "Controller"}, {"components", {{{"type", "VRController"}}}}}});
    SceneObject::Find("Controller")->GetComponent<VRController>()->ExitToMenu();
    world.Step(3);
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    EXPECT_LT(world.FrameOf("vr.device", "name", ""), world.FrameOf("scene.load", "scene", "Menu"));
}

}  // namespace
