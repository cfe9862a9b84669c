/*
 * Enters the shipped island park in VR and in 3D mode and checks it as a whole: the right player
 * rig, the ride boards, the sound volumes, the way back to the menu, and walking. The fixture's
 * tests run once for each mode, and Choose hides whether a control is picked by gaze or by tap.
 * The walking tests make a new world for each case, since position, head pose and preferences
 * would otherwise carry over. In all of them the mode is stored before the scene is loaded, and a
 * few frames pass before anything is checked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/CUtils.h"
#include "platform/core/SceneManager.h"
#include "platform/movers/VirtualStick.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Text.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"
#include "vr/ComfortVignette.h"
#include "vr/VRSceneWorld.h"

using namespace platform;
using W = vrtest::VRSceneWorld;

namespace {

// The shipped park, entered as the menu leaves it: both mode keys stored.
class IslandParkTest : public ::testing::TestWithParam<bool> {
  protected:
    // Has to return void, because ASSERT_EQ leaves the function with a plain return.
    void Enter(bool vr) {
        CUtils::SetIsVR(vr);
        W::SetPref("VRMode", vr ? 1 : 0);
        SceneManager::Load("IslandPark");
        world.Step(8);
        ASSERT_EQ(SceneManager::ActiveName(), "IslandPark");
    }
    SceneObject* Obj(const char* path) { return SceneObject::FindByPath(path); }
    // Chooses the control at `path` as a player of that mode would: a gaze
    // resting 100 frames in VR mode, a tap in 3D mode.
    void Choose(bool vr, const char* path) {
        if (vr) {
            W::Gaze(path);
            world.Step(100);
        } else {
            Pointer::Touch().Tap(Obj(path));
        }
        // Gives the scene change a few frames to finish, since callers look at the active scene's
        // name right afterwards.
        world.Step(3);
    }
    W world;
};

TEST_P(IslandParkTest, TheRigOfTheModeIsUpAndTheOtherIsGone) {
    const bool vr = GetParam();
    Enter(vr);
    // Both rigs can be found in either mode; the unused one is inactive, not missing, so the
    // lookup gives an object to ask.
    EXPECT_EQ(Obj("/PlayerVR")->ActiveInHierarchy(), vr);
    EXPECT_EQ(Obj("/Player3D")->ActiveInHierarchy(), !vr);
    EXPECT_EQ(VRSettings::IsVRActive(), vr);
    EXPECT_EQ(Obj("/PlayerVR/Head/Reticle")->ActiveInHierarchy(), vr);
    EXPECT_EQ(VirtualStick::Active() != nullptr, !vr) << "the stick only in 3D mode";
    EXPECT_EQ(Obj("/Boards/Board1/Ride01/Label")->GetComponent<Text>()->GetText(), "Condor");
    EXPECT_FALSE(world.log.Contains("error")) << "no step of the set-up failed";
}

TEST_P(IslandParkTest, ABoardButtonLoadsItsRide) {
    const bool vr = GetParam();
    Enter(vr);
    Choose(vr, "/Boards/Board2/Ride08");
    EXPECT_EQ(SceneManager::ActiveName(), "CliffHanger");
}

TEST_P(IslandParkTest, ThePlayerOfEitherModeSetsOffTheParksSoundVolumes) {
    // The walking player's body meets the trigger volumes: the entrance gate it
    // starts in, then the stegosaurs' call on the way in.
    const bool vr = GetParam();
    Enter(vr);
    // Counts from the start of the trace, so a result of 1 also shows that the sound was not
    // played a second time.
    auto played = [&](const char* path) {
        int times = 0;
        for (const auto& e : world.trace.Named("audio.play")) {
            times += e.fields["path"] == path ? 1 : 0;
        }
        return times;
    };
    world.RunUntil(2.5);
    EXPECT_EQ(played("/ParkSounds/Entrance"), 1)
        << "the gate opens 2 s after the player stands in it, once";
    EXPECT_EQ(played("/ParkSounds/StegoCall"), 0);
    SceneObject* rig = Obj(vr ? "/PlayerVR" : "/Player3D");
    // The rig is set down inside the volume instead of being walked there. The count was still 0
    // just before, so the call can only come from the frames that follow.
    rig->SetPosition({12, 0, 15});
    world.Step(3);
    EXPECT_EQ(played("/ParkSounds/StegoCall"), 1) << "heard on walking into its volume";
}

TEST_P(IslandParkTest, TheMenuSignLeadsBackToTheMenu) {
    const bool vr = GetParam();
    Enter(vr);
    Choose(vr, "/MenuSign/BackToMenu");
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "") << "the menu starts without a device";
}

// The lambda gives the two runs readable names ending in VR and ThreeD in place of numbers.
// GoogleTest needs such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, IslandParkTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "VR" : "ThreeD"; });

TEST(IslandParkWalkTest, HeadPitchWalksInVRModeAndTheStickWalksIn3DMode) {
    struct Case {
        bool vr;
        const char* rig;
        float speed;  // metres per second expected
    };
    // In VR mode the speed of 5 is taken along a view pitched 14 degrees down, and only its level
    // part moves the rig: 5 * cos(14 degrees) is about 4.85. The stick pushed fully forward gives
    // 4.
    for (const Case& c : {Case{true, "/PlayerVR", 5.0f * std::cos(glm::radians(14.0f))},
                          Case{false, "/Player3D", 4.0f}}) {
        SCOPED_TRACE(c.rig);
        W world;
        CUtils::SetIsVR(c.vr);
        W::SetPref("VRMode", c.vr ? 1 : 0);
        SceneManager::Load("IslandPark");
        world.Step(8);
        SceneObject* rig = SceneObject::FindByPath(c.rig);
        const glm::vec3 from = rig->Position();
        if (c.vr) {
            VRInput::SetHeadPose({14, 0, 0});
        } else {
            ASSERT_TRUE(VirtualStick::Active());
            VirtualStick::Active()->SetAxes({0, 1});
        }
        world.Step(61);  // the pose and the stick apply from the next input stage
        const glm::vec3 walked = rig->Position() - from;
        // At 5 metres per second one frame covers 5/60, about 0.083, so the tolerance of 0.1
        // forgives a start that is one frame early or late, but not two.
        EXPECT_NEAR(walked.z, c.speed, 0.1f) << "one second of walking";
        EXPECT_NEAR(walked.x, 0.0f, 1e-3f);
        EXPECT_NEAR(rig->Position().y, 0.0f, 1e-3f) << "on the ground";

        // Standing still again: head level, stick released.
        if (c.vr) {
            VRInput::SetHeadPose({0, 0, 0});
        } else {
            VirtualStick::Active()->SetAxes({0, 0});
        }
        // The new input needs a frame to take effect, so the resting place is noted only after
        // these steps. The 30 frames after that must add no movement.
        world.Step(2);
        const glm::vec3 stopped = rig->Position();
        world.Step(30);
        EXPECT_LT(glm::length(rig->Position() - stopped), 1e-4f);
    }
}

TEST(IslandParkWalkTest, TheGuidesHintSaysHowToStartAndThenHowToStopWalking) {
    W world;
    CUtils::SetIsVR(true);
    W::SetPref("VRMode", 1);
    SceneManager::Load("IslandPark");
    world.Step(8);
    auto* hint =
        SceneObject::FindByPath("/PlayerVR/WalkCanvas/Guide/Hint")->GetComponent<Renderer>();
    ASSERT_NE(hint, nullptr);
    // Gives "none" when no texture is set, so a failed comparison prints a name and does not touch
    // a null pointer.
    auto shown = [&] {
        const auto& texture = hint->GetMaterial()->MainTexture();
        return texture ? texture->name : std::string("none");
    };
    ASSERT_NE(hint->GetMaterial()->MainTexture(), nullptr);
    EXPECT_FALSE(hint->GetMaterial()->MainTexture()->file.empty()) << "a shipped picture";
    EXPECT_EQ(shown(), "gui/lookToMove");
    EXPECT_TRUE(hint->Owner().ActiveInHierarchy());

    W::Gaze("/PlayerVR/MoveSwitch");
    world.Step(66);  // the switch turns green one second after the gaze began
    // The gaze has to leave before it can arrive again. The second dwell then switches walking
    // off, which brings the first hint back.
    W::Gaze(nullptr);
    world.Step(2);
    EXPECT_EQ(shown(), "gui/lookToStop");
    // The rig has been walking in the meantime, but the switch is its child and has moved along
    // with it.
    W::Gaze("/PlayerVR/MoveSwitch");
    world.Step(66);
    W::Gaze(nullptr);
    world.Step(2);
    EXPECT_EQ(shown(), "gui/lookToMove");
}

// The walk switch lies where the walking hint sends the gaze, 40 degrees
// below the level of the eyes, and the real gaze ray finds it there and only
// around there; walking by it darkens the view's edges, unless the player
// switched the comfort vignette off.
TEST(IslandParkWalkTest, TheWalkSwitchFiresAtTheHintsLookDownAngleAndTheViewNarrowsWhileWalking) {
    struct Case {
        float pitch;
        bool fires;
    };
    // The angles bracket the switch from both sides. It must cover at least 37 to 44 degrees and
    // must end before 30 above and 50 below, so moving or resizing it beyond that fails a case.
    for (const Case c : {Case{30, false}, Case{37, true}, Case{40, true}, Case{44, true},
                         Case{50, false}, Case{65, false}}) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch));
        W world;
        CUtils::SetIsVR(true);
        W::SetPref("VRMode", 1);
        SceneManager::Load("IslandPark");
        world.Step(8);
        // Only the head is turned and no target is named, unlike W::Gaze, so the result depends on
        // where the switch really lies.
        VRInput::SetHeadPose({c.pitch, 0, 0});
        // One second of dwell is 60 frames; the other ten cover the frame the pose needs and leave
        // some margin, yet are too few for a second dwell.
        world.Step(70);
        EXPECT_EQ(Pointer::Gaze().Hovered() == SceneObject::FindByPath("/PlayerVR/MoveSwitch"),
                  c.fires);
        // The switch's own sound serves as the sign that it fired, and exactly one is expected.
        int clicks = 0;
        for (const auto& e : world.trace.Named("audio.play")) {
            clicks += e.fields["path"] == "/PlayerVR/MoveSwitch";
        }
        EXPECT_EQ(clicks, c.fires ? 1 : 0) << "the switch turned green";
    }
    for (const int vignette : {1, 0}) {
        SCOPED_TRACE(vignette ? "vignette on" : "vignette off");
        W world;
        CUtils::SetIsVR(true);
        W::SetPref("VRMode", 1);
        // Only the run without the vignette writes the key. The other run leaves it alone and so
        // relies on the vignette being on by default.
        if (!vignette) {
            W::SetPref("PrefComfortVignette", 0);
        }
        SceneManager::Load("IslandPark");
        world.Step(8);
        auto& comfort = *SceneObject::FindByPath("/PlayerVR/Head/ComfortVignette")
                             ->GetComponent<ComfortVignette>();
        EXPECT_EQ(comfort.Shown(), 0.0f) << "standing, the view is open";
        VRInput::SetHeadPose({40, 0, 0});
        world.Step(70);
        // Walking begun by the switch goes on with a level head, unlike walking by head pitch,
        // which stops there.
        VRInput::SetHeadPose({0, 0, 0});  // walking on, looking ahead
        world.Step(30);
        EXPECT_TRUE(comfort.Moved());
        // Compared exactly, so the vignette must have reached its full strength within the 30
        // frames above. Moved is true in both runs, which shows that a value of 0 comes from the
        // setting and not from standing still.
        EXPECT_EQ(comfort.Shown(), vignette ? comfort.strength : 0.0f);
    }
}

}  // namespace
