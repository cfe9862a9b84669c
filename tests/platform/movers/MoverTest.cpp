/*
 * Drives the movement components and the on-screen stick through simulated frames and checks where
 * the objects end up. A test builds its own scene in the fixture's world, sets an input (stick
 * axes, a world-space direction or a destination), steps a number of frames and compares the
 * position with speed times time. Later steps of a test go on from where earlier ones left the
 * object, so the expected numbers depend on the order of the blocks. The last test loads the same
 * components from scene text and reads their fields back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Script.h"
#include "platform/movers/CharacterController.h"
#include "platform/movers/FirstPersonController.h"
#include "platform/movers/NavigationAgent.h"
#include "platform/movers/VirtualStick.h"
#include "platform/physics/BoxCollider.h"

using namespace platform;

namespace {

::testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    // A NaN coordinate makes the distance NaN, which compares false here, so a broken position
    // fails instead of slipping through.
    if (glm::distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// 50 frames make one second.
class MoverTest : public ::testing::Test {
  protected:
    testutil::TestWorld world{50.0};

    static SceneObject* Player(float yaw) {
        auto* player = SceneObject::Create("Player3D");
        player->SetEulerAngles({0, yaw, 0});
        return player;
    }
};

TEST_F(MoverTest, FirstPersonControllerWalksByTheStickWhereTheObjectFaces) {
    SceneObject* player = Player(90.0f);  // facing +x; its right is -z
    auto* fpc = player->AddComponent<FirstPersonController>();
    fpc->maxForwardSpeed = 3.0f;
    auto* stickObject = SceneObject::Create("MobileSingleStickControl", player);
    auto* stick = stickObject->AddComponent<VirtualStick>();

    stick->SetAxes({0, 1});
    world.Step(50);
    EXPECT_TRUE(Near(player->Position(), {3, 0, 0}));
    EXPECT_TRUE(Near(fpc->Velocity(), {3, 0, 0}));

    // Half deflection gives half speed: 0.5 * 3 m/s for one second is 1.5 m, towards -z because
    // that is this player's right.
    stick->SetAxes({0.5f, 0});
    world.Step(50);
    EXPECT_TRUE(Near(player->Position(), {3, 0, -1.5f})) << "half pace to the right";

    stickObject->SetActive(false);  // hidden in VR mode
    EXPECT_EQ(VirtualStick::Active(), nullptr);
    world.Step(10);
    EXPECT_TRUE(Near(player->Position(), {3, 0, -1.5f}));
    stickObject->SetActive(true);
    EXPECT_EQ(stick->Axes(), glm::vec2(0.0f)) << "hiding the stick released it";

    // A script's direction in world space: looking down ahead still walks at
    // full pace across the ground.
    fpc->inputDirection = {0, -0.5f, std::sqrt(0.75f)};
    // The direction has length 1, but its ground part is only 0.866 long. Just dropping y would
    // cover 2.6 m; the expected 3 m, from z = -1.5 to 1.5, needs the flattened direction scaled
    // back to full length.
    world.Step(50);
    EXPECT_TRUE(Near(player->Position(), {3, 0, 1.5f}));
    // The input direction is still set here, so only the disabling can keep the player in place.
    fpc->SetEnabled(false);
    world.Step(10);
    EXPECT_TRUE(Near(player->Position(), {3, 0, 1.5f})) << "a disabled controller stands";
}

TEST_F(MoverTest, FirstPersonControllerTurnsAndTilts) {
    SceneObject* player = Player(0.0f);
    auto* camera = SceneObject::Create("Camera", player);
    auto* fpc = player->AddComponent<FirstPersonController>();
    fpc->lookPivot = camera;
    fpc->Look({90, 0});
    EXPECT_TRUE(Near(player->Forward(), {1, 0, 0}));
    fpc->Look({0, 30});
    EXPECT_TRUE(
        Near(camera->Forward(), {std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f)), 0}));
    // The pitch adds up over calls: 30 + 200 would tip the camera over backwards, so it is clamped
    // to 80 degrees.
    fpc->Look({0, 200});
    EXPECT_NEAR(camera->Forward().y, std::sin(glm::radians(80.0f)), 1e-4f) << "held at maxPitch";
}

TEST_F(MoverTest, StickKeepsItsAxesWithinTheUnitCircle) {
    auto* first = SceneObject::Create("A")->AddComponent<VirtualStick>();
    auto* second = SceneObject::Create("B")->AddComponent<VirtualStick>();
    EXPECT_EQ(VirtualStick::Active(), first);
    first->SetEnabled(false);
    EXPECT_EQ(VirtualStick::Active(), second);
    // Axes longer than 1 are scaled down with their direction kept: (3, 4) has length 5 and
    // becomes (0.6, 0.8). A NaN in one axis clears both, and (0.3, -0.4), already inside the
    // circle, passes unchanged.
    second->SetAxes({3, 4});
    EXPECT_EQ(second->Axes(), glm::vec2(0.6f, 0.8f));
    second->SetAxes({NAN, 1});
    EXPECT_EQ(second->Axes(), glm::vec2(0.0f));
    second->SetAxes({0.3f, -0.4f});
    EXPECT_EQ(second->Axes(), glm::vec2(0.3f, -0.4f));
}

TEST_F(MoverTest, AgentWalksStraightToItsDestinationAndStops) {
    auto* dino = SceneObject::Create("Dino");
    dino->SetPosition({0, 2, 0});
    auto* agent = dino->AddComponent<NavigationAgent>();
    agent->speed = 5.0f;
    agent->angularSpeed = 120.0f;
    EXPECT_TRUE(agent->SetDestination({10, 7, 0}));
    // The 5 m difference in height must not count; the straight line through space would be about
    // 11.2 m.
    EXPECT_FLOAT_EQ(agent->remainingDistance, 10.0f) << "measured across the ground";

    world.Step(25);  // half a second
    EXPECT_TRUE(Near(dino->Position(), {2.5f, 2, 0}));
    EXPECT_NEAR(agent->remainingDistance, 7.5f, 1e-3f);
    EXPECT_NEAR(dino->EulerAngles().y, 60.0f, 0.5f) << "turning at 120 degrees a second";

    // Stopping only pauses the agent: once the flag is cleared it goes on to the same destination
    // without a new SetDestination.
    agent->isStopped = true;
    world.Step(10);
    EXPECT_TRUE(Near(dino->Position(), {2.5f, 2, 0}));
    agent->isStopped = false;

    // 80 frames would allow 8 m, more than the 7.5 m left, so the last step has to be cut short.
    // The comparison is exact because the agent must land on the target itself, not within a
    // tolerance of it.
    world.Step(80);  // 7.5 m to go at 5 m/s
    EXPECT_EQ(dino->Position(), glm::vec3(10, 2, 0)) << "lands exactly, its height kept";
    EXPECT_EQ(agent->remainingDistance, 0.0f);
    EXPECT_TRUE(Near(dino->Forward(), {1, 0, 0}));

    agent->stoppingDistance = 2.0f;
    agent->SetDestination({10, 2, -10});
    // Two seconds would be enough for the whole 10 m, so it is the stopping distance that ends the
    // walk at z = -8.
    world.Step(100);
    EXPECT_TRUE(Near(dino->Position(), {10, 2, -8}));
    EXPECT_NEAR(agent->remainingDistance, 2.0f, 1e-4f);
}

TEST_F(MoverTest, CharacterControllerFallsToTheGroundAndSlidesAlongWalls) {
    SceneObject* player = Player(0.0f);
    player->SetPosition({0, 5, 0});
    auto* body = player->AddComponent<CharacterController>();  // 2 m tall, 0.5 m wide
    auto* fpc = player->AddComponent<FirstPersonController>();
    fpc->maxForwardSpeed = 2.0f;

    // Two seconds leave ample time for the 4 m drop from y = 5 to 1, where the middle of a 2 m
    // tall body rests on the ground.
    world.Step(100);
    EXPECT_TRUE(body->IsGrounded());
    EXPECT_NEAR(player->Position().y, 1.0f, 1e-4f) << "its lowest point on the ground plane";

    // A wall across the way at z = 3 .. 4, met at 45 degrees: the player
    // slides along it to the right and never enters it.
    auto* wall = SceneObject::Create("Wall");
    wall->SetPosition({0, 1, 3.5f});
    wall->AddComponent<BoxCollider>()->size = {20, 2, 1};
    fpc->inputDirection = glm::normalize(glm::vec3(1, 0, 1));
    // Three seconds at 2 m/s make 6 m, or about 4.24 m along each axis. The wall's face at z = 3
    // holds the centre just short of 2.5, while x still gets its full 4.24 m, so the blocked part
    // of each step must not slow the rest.
    world.Step(150);
    glm::vec3 at = player->Position();
    EXPECT_LT(at.z, 2.5f);
    EXPECT_GT(at.z, 2.45f) << "stays a skin away from the wall";
    EXPECT_NEAR(at.x, 6.0f * std::sqrt(0.5f), 0.01f) << "kept the part of the walk along the wall";
    EXPECT_NEAR(at.y, 1.0f, 1e-3f);
    EXPECT_TRUE(body->IsGrounded());
}

// Counts the triggers a script's object went through.
class Visits : public Script {
  public:
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override { seen.push_back(other.Owner().Name()); }
};

TEST_F(MoverTest, CharacterControllerIsSeenByTriggersWithoutARigidBody) {
    SceneObject* player = Player(0.0f);
    player->SetPosition({0, 1, 0});
    player->AddComponent<CharacterController>();
    auto* visits = player->AddComponent<Visits>();
    auto* gate = SceneObject::Create("Gate");
    gate->SetPosition({0, 1, 3});
    auto* volume = gate->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    player->AddComponent<FirstPersonController>()->inputDirection = {0, 0, 1};
    world.Step(50);
    // Comparing the whole list also rules out a second enter while the player passes through the
    // same gate.
    EXPECT_EQ(visits->seen, std::vector<std::string>{"Gate"});
}

TEST_F(MoverTest, ScenesPlaceMoversByFieldName) {
    // The lookPivot path names a child that comes later in the text than the component using it,
    // so it can only resolve once the objects exist.
    world.LoadSceneText("Park", R"({"objects": [
        {"name": "Player3D", "components": [
            {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
             "groundHeight": -2},
            {"type": "FirstPersonController", "maxForwardSpeed": 6, "lookPivot": "/Player3D/Camera",
             "useStick": false}],
         "children": [{"name": "Camera"},
                      {"name": "MobileSingleStickControl",
                       "components": [{"type": "VirtualStick"}]}]},
        {"name": "Dino", "components": [
            {"type": "NavigationAgent", "speed": 2, "angularSpeed": 90, "stoppingDistance": 1,
             "isStopped": true}]}]})");
    SceneObject* player = SceneObject::Find("Player3D");
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(body->radius, 0.4f);
    EXPECT_EQ(body->center, glm::vec3(0, 0.9f, 0));
    EXPECT_FLOAT_EQ(body->groundHeight, -2.0f);
    auto* fpc = player->GetComponent<FirstPersonController>();
    EXPECT_FLOAT_EQ(fpc->maxForwardSpeed, 6.0f);
    EXPECT_FALSE(fpc->useStick);
    EXPECT_EQ(fpc->lookPivot.Get(), player->FindChild("Camera"));
    EXPECT_EQ(VirtualStick::Active(),
              player->FindChild("MobileSingleStickControl")->GetComponent<VirtualStick>());
    auto* agent = SceneObject::Find("Dino")->GetComponent<NavigationAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 2.0f);
    EXPECT_FLOAT_EQ(agent->angularSpeed, 90.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.0f);
    EXPECT_TRUE(agent->isStopped);
}

}  // namespace
