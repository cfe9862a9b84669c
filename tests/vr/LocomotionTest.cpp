/*
 * Checks walking steered by the head: a switch that is toggled by one second of gaze, the guide
 * whose hint and arrows follow that switch, and a mover that walks by head pitch alone. The
 * fixture joins a player and a switch, whose event is recorded, while the guide test raises the
 * same event by hand and so needs no switch. Head pose and gaze are set first and act from the
 * next frame's input stage, so tests step before they measure. Frames last 1/60 s, which lets
 * frame counts stand for times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/CUtils.h"
#include "platform/movers/FirstPersonController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/vr_runtime/VRInput.h"
#include "vr/MoveSwitch.h"
#include "vr/VRGuiInfo.h"
#include "vr/VRMoveNew.h"
#include "vr/VRSceneWorld.h"
#include "vr/VR_Move.h"

using namespace platform;
using vrtest::json;
using W = vrtest::VRSceneWorld;

namespace {

// The VR player (motor, capsule, gaze walking and the head) and the gaze
// switch off to the side, so that walking ahead never runs into it.
json SwitchScene() {
    json head = vrtest::Head();
    // The switch names its own object as audio source, so its sound appears in the trace under
    // "/Switch", the path the test looks for.
    return {{{"name", "PlayerVR"},
             {"components",
              {{{"type", "CharacterController"}, {"center", {0, 1, 0}}},
               {{"type", "FirstPersonController"}, {"useStick", false}},
               {{"type", "VRMoveNew"}}}},
             {"children", {head}}},
            {{"name", "Switch"},
             {"position", {3, 1.7, 5}},
             {"components",
              {{{"type", "BoxCollider"}},
               {{"type", "MeshRenderer"}},
               {{"type", "AudioSource"}, {"clip", "TRexRoar"}},
               {{"type", "MoveSwitch"}, {"audioSource", "/Switch"}}}}}};
}

class LocomotionTest : public ::testing::Test {
  protected:
    void LoadSwitch() {
        // Mode and viewer are ready before the scene loads, so its components start in VR.
        CUtils::SetIsVR(true);
        world.StartVR();
        world.Load("IslandPark", SwitchScene());
        // Keeps each raised value in order, so that tests compare the whole history and would
        // notice an extra switch.
        MoveSwitch::OnMoveSwitch.Subscribe([this](bool on) { switched.push_back(on); });
        world.Step();
    }
    Color SwitchColor() {
        return SceneObject::Find("Switch")->GetComponent<MeshRenderer>()->GetMaterial()->GetColor();
    }
    glm::vec3 PlayerAt() { return SceneObject::Find("PlayerVR")->Position(); }
    // Gazes at the switch for `frames` frames, then looks away.
    void GazeSwitch(int frames) {
        W::Gaze("/Switch");
        // The gaze arrives in the first of these frames, so n frames give (n - 1) / 60 s of
        // looking: 61 are needed for a full second.
        world.Step(frames);
        W::Gaze(nullptr);
        world.Step();
    }

    W world;
    std::vector<bool> switched;
};

TEST_F(LocomotionTest, SwitchTurnsGreenAfterOneSecondOfGazeAndThePlayerWalksWhereTheHeadPoints) {
    LoadSwitch();
    GazeSwitch(54);  // 0.9 s
    EXPECT_EQ(SwitchColor(), MoveSwitch::kRed) << "an unfinished change is abandoned";
    EXPECT_TRUE(switched.empty());
    const glm::vec3 before = PlayerAt();

    // The count must start again from zero. If the 54 frames above were kept, the switch would
    // change well before these 60 are over.
    W::Gaze("/Switch");
    world.Step(60);
    EXPECT_TRUE(switched.empty()) << "59/60 s after the gaze arrived";
    world.Step();
    EXPECT_EQ(switched, std::vector<bool>{true}) << "exactly one second of gaze";
    EXPECT_EQ(SwitchColor(), MoveSwitch::kGreen);
    EXPECT_GE(world.FrameOf("audio.play", "path", "/Switch"), 0);
    W::Gaze(nullptr);
    world.Step(60);
    const glm::vec3 walked = PlayerAt() - before;
    // The bound is well below the 4 m of full speed, so the exact moment at which walking starts
    // does not matter.
    EXPECT_GT(walked.z, 3.0f) << "about 4 m in the second after the switch";
    EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
    EXPECT_NEAR(PlayerAt().y, 0.0f, 1e-3f) << "on the ground";

    // Looking steeply down (quaternion x above 0.3) crawls.
    VRInput::SetHeadPose({40, 0, 0});
    // The quaternion's x is sin(pitch / 2): 40 degrees gives 0.342, above the 0.3 limit, while the
    // 20 degrees set next gives 0.174 and brings back full speed.
    world.Step(2);
    auto* motor = SceneObject::Find("PlayerVR")->GetComponent<FirstPersonController>();
    EXPECT_FLOAT_EQ(motor->maxForwardSpeed, 0.1f);
    VRInput::SetHeadPose({20, 0, 0});
    world.Step();
    EXPECT_FLOAT_EQ(motor->maxForwardSpeed, 4.0f);

    GazeSwitch(61);
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));
    EXPECT_EQ(SwitchColor(), MoveSwitch::kRed);
    // One more frame after the switch, so the resting position is not taken while the last
    // movement is still being applied.
    world.Step();
    const glm::vec3 stopped = PlayerAt();
    world.Step(30);
    EXPECT_LT(glm::length(PlayerAt() - stopped), 1e-4f) << "the walk stops with the red switch";
}

TEST(VRGuiInfoTest, HintSwapsArrowsDimAfterTheSecondSwitchAndTheFourthEndsTheGuidance) {
    W world;
    // Registered before the load, so that the names "LookToMove" and "LookToStop" in the scene can
    // be resolved.
    Texture::Register(Texture::Create("LookToMove", 8, 2));
    Texture::Register(Texture::Create("LookToStop", 8, 2));
    json arrows = json::array();
    json arrowPaths = json::array();
    for (const char* name : {"A0", "A1", "A2"}) {
        arrows.push_back({{"name", name}, {"components", {{{"type", "MeshRenderer"}}}}});
        arrowPaths.push_back(std::string("/Guide/") + name);
    }
    // Hint becomes a child like the arrows but is left out of arrowPaths, so head pitch does not
    // hide it.
    arrows.push_back({{"name", "Hint"}, {"components", {{{"type", "MeshRenderer"}}}}});
    world.StartVR();
    world.Load("IslandPark", {vrtest::Head(),
                              {{"name", "Guide"},
                               {"components",
                                {{{"type", "VRGuiInfo"},
                                  {"text", "/Guide/Hint"},
                                  {"arrows", arrowPaths},
                                  {"lookToMove", "LookToMove"},
                                  {"lookToStop", "LookToStop"}}}},
                               {"children", arrows}}});
    auto* guide = SceneObject::Find("Guide")->GetComponent<VRGuiInfo>();
    auto shown = [](const char* name) { return SceneObject::FindByPath(name)->ActiveSelf(); };
    auto hintTexture = [] {
        return SceneObject::FindByPath("/Guide/Hint")
            ->GetComponent<MeshRenderer>()
            ->GetMaterial()
            ->MainTexture();
    };

    // Visibility follows the head: x = sin(pitch / 2).
    struct Look {
        float pitch;
        bool a0, a1, a2;
    };
    // The x values are 0, 0.105 and 0.174. The arrows go out from the far end: A2 is gone at 12
    // degrees, all three at 20.
    for (const Look& l :
         {Look{0, true, true, true}, Look{12, true, true, false}, Look{20, false, false, false}}) {
        SCOPED_TRACE(l.pitch);
        VRInput::SetHeadPose({l.pitch, 0, 0});
        // Half a second lets the arrows reach their settled state for this pitch before they are
        // read.
        world.RunUntil(world.Now() + 0.5);
        EXPECT_EQ(shown("/Guide/A0"), l.a0);
        EXPECT_EQ(shown("/Guide/A1"), l.a1);
        EXPECT_EQ(shown("/Guide/A2"), l.a2);
        EXPECT_TRUE(shown("/Guide/Hint"));
    }

    // The event is raised directly and no frame is stepped before the check, so the hint has to
    // change within Raise itself.
    MoveSwitch::OnMoveSwitch.Raise(true);
    EXPECT_EQ(hintTexture()->name, "LookToStop");
    EXPECT_EQ(guide->normalInUse, guide->normal) << "the first switch only swaps the hint";
    MoveSwitch::OnMoveSwitch.Raise(false);
    EXPECT_EQ(hintTexture()->name, "LookToMove");
    // From the second switch on, both colours in use move one step darker: normal becomes darken,
    // and darken becomes darkenDarker.
    EXPECT_EQ(guide->normalInUse, guide->darken);
    EXPECT_EQ(guide->darkenInUse, guide->darkenDarker);
    MoveSwitch::OnMoveSwitch.Raise(true);
    EXPECT_TRUE(guide->arrowsStarted);
    // Level again, because at 20 degrees the arrows are hidden by pitch anyway and finding them
    // gone at the end would prove nothing.
    VRInput::SetHeadPose({0, 0, 0});
    world.RunUntil(world.Now() + 0.5);
    MoveSwitch::OnMoveSwitch.Raise(false);
    EXPECT_FALSE(guide->arrowsStarted);
    const double fourth = world.Now();
    // The guide must vanish between 0.25 s and 0.32 s after the fourth switch, which brackets the
    // delay from both sides.
    world.RunUntil(fourth + 0.25);
    EXPECT_TRUE(shown("/Guide/Hint")) << "not before animationTime + 0.1 s";
    world.RunUntil(fourth + 0.32);
    for (const char* path : {"/Guide/A0", "/Guide/A1", "/Guide/A2", "/Guide/Hint"}) {
        EXPECT_FALSE(shown(path)) << path;
    }
    EXPECT_EQ(guide->switches, 4);
}

TEST(VRMoveTest, WalksOnlyInsideThePitchBandFastestInItsMiddleAndTheCanvasTurnsWithTheHead) {
    struct Case {
        float pitch;
        float pace;  // 0: stands
    };
    // The pace is 1 - |pitch - 14| / 8 inside the band: 8.5 degrees gives 1 - 5.5 / 8 = 0.3125. At
    // 7 and 20 that formula would still give 0.125 and 0.25, but those pitches are already outside
    // and the player stands.
    const Case cases[] = {{7, 0},  {8.5f, 0.3125f}, {9, 0.375f}, {10, 0.5f},
                          {14, 1}, {18, 0.5f},      {20, 0},     {21, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        W world;
        world.StartVR();
        json head = vrtest::Head();
        world.Load(
            "IslandPark",
            {{{"name", "PlayerVR"},
              {"components", {{{"type", "VR_Move"}}}},
              {"children",
               {head, {{"name", "WalkCanvas"}, {"components", {{{"type", "VR_WalkCanvas"}}}}}}}}});
        VRInput::SetHeadPose({c.pitch, 30, 0});
        // The pose has to take hold before the starting point is noted, or the distance would miss
        // part of the second.
        world.Step(2);
        SceneObject* player = SceneObject::Find("PlayerVR");
        const glm::vec3 from = player->Position();
        world.Step(60);
        const glm::vec3 walked = player->Position() - from;
        // Only the level part of the look moves the player: at 10 degrees 5 * 0.5 * cos(10) is
        // about 2.46 m in one second.
        const float expected = 5.0f * c.pace * std::cos(glm::radians(c.pitch));
        EXPECT_NEAR(glm::length(walked), expected, 1e-3f);
        EXPECT_NEAR(walked.y, 0.0f, 1e-6f);
        // A standing player has no direction; atan2(0, 0) gives 0, which would fail against 30
        // degrees.
        if (c.pace > 0) {
            EXPECT_NEAR(std::atan2(walked.x, walked.z), glm::radians(30.0f), 1e-3f)
                << "where the head looks";
        }
        // The canvas takes over the head's turn but not its pitch, so it stays upright while the
        // player looks down.
        const glm::vec3 canvas = SceneObject::Find("WalkCanvas")->LocalEulerAngles();
        EXPECT_NEAR(canvas.y, 30.0f, 1e-3f);
        EXPECT_NEAR(canvas.x, 0.0f, 1e-3f);
    }
}

}  // namespace
