/*
 * Checks how a head pose or a set target becomes a gaze that enters, leaves and taps scene
 * objects. VRInput and VRSettings take requests through static calls, and a world step then turns
 * the head, finds what the gaze rests on and sends the pointer events. The tests therefore set
 * something, step, and read the result from the event log, the reticle or the trace. The gaze
 * works only while a device is loaded, VR is enabled, and the reticle and the raycaster are on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PointerRecorder.h"
#include "common/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/SampleInputManager.h"
#include "platform/vr_runtime/VRHeadset.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;
using Calls = std::vector<std::string>;

namespace {

TEST(VRDeviceTest, ALoadTakesEffectAtTheNextFrameAndEveryAskIsTraced) {
    testutil::TestWorld world;
    VRSettings::LoadDeviceByName("cardboard");
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "") << "the device comes up at the next frame";
    world.Step();
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "cardboard");
    EXPECT_FALSE(VRSettings::IsVRActive()) << "loaded but not enabled";
    VRSettings::SetEnabled(true);
    // The repeated call changes nothing and must leave no record; the count of one at the end of
    // the test depends on it.
    VRSettings::SetEnabled(true);
    EXPECT_TRUE(VRSettings::IsVRActive());

    VRSettings::LoadDeviceByName("");
    world.Step();
    EXPECT_FALSE(VRSettings::IsVRActive());
    auto devices = world.trace.Named("vr.device");
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].fields, (nlohmann::json{{"name", "cardboard"}}));
    EXPECT_EQ(devices[0].frame, 0) << "traced when asked, before any frame ran";
    EXPECT_EQ(devices[1].fields["name"], "");
    EXPECT_EQ(world.trace.Named("vr.enabled").size(), 1u) << "traced on change only";
}

// A VR rig at the origin looking along +z, a reticle, and two boxes: Rock
// straight ahead, Tree to the right (yaw 90).
class GazeTest : public ::testing::Test {
  public:
    GazeTest() {
        head = SceneObject::Create("Head");
        head->SetTag("MainCamera");
        head->AddComponent<Camera>();
        raycaster = head->AddComponent<GazePhysicsRaycaster>();
        reticle = SceneObject::Create("Reticle", head)->AddComponent<GazeReticle>();
        rock = Box("Rock", {0, 0, 5});
        tree = Box("Tree", {5, 0, 0});
        // The loaded device comes up only with a step, so the one below is what makes VR active.
        // It also sends the first event, Rock.enter, which is in the log before a test body
        // begins.
        VRSettings::LoadDeviceByName("cardboard");
        VRSettings::SetEnabled(true);
        world.Step();
    }
    SceneObject* Box(const char* name, glm::vec3 at) {
        SceneObject* o = SceneObject::Create(name);
        o->SetPosition(at);
        o->AddComponent<BoxCollider>();
        testutil::Record(o, log);
        return o;
    }
    // Angles are in degrees: positive pitch looks down, and yaw 90 turns the view from +z to +x.
    // The pose reaches the head only with the step.
    void Look(float pitch, float yaw) {
        VRInput::SetHeadPose({pitch, yaw, 0});
        world.Step();
    }

    testutil::TestWorld world;
    // All boxes write to this one log, so it also shows the order between them: the old target's
    // exit comes before the new one's enter.
    Calls log;
    SceneObject* head;
    SceneObject* rock;
    SceneObject* tree;
    GazePhysicsRaycaster* raycaster;
    GazeReticle* reticle;
};

TEST_F(GazeTest, TheGazeEntersAndLeavesAsTheHeadTurns) {
    EXPECT_EQ(log, Calls{"Rock.enter"}) << "the rig starts looking at the rock";
    EXPECT_EQ(reticle->Target(), rock);
    // The box is centred 5 away and reaches 0.5 towards the viewer, so the gaze meets its near
    // face at 4.5.
    EXPECT_NEAR(reticle->Distance(), 4.5f, 1e-4f);

    Look(0, 90);
    EXPECT_EQ(log, (Calls{"Rock.enter", "Rock.exit", "Tree.enter"}));
    EXPECT_NEAR(glm::dot(head->Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);

    Look(60, 90);  // down at the ground: nothing there
    EXPECT_EQ(log.back(), "Tree.exit");
    EXPECT_EQ(reticle->Target(), nullptr);
    auto exits = world.trace.Named("pointer.exit");
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[1].fields, (nlohmann::json{{"path", "/Tree"}, {"pointer", "gaze"}}));
}

TEST_F(GazeTest, TheGazeNeedsVRModeAReticleAndTheRaycasterForBodies) {
    struct Case {
        const char* name;
        // Plain function pointers can hold only lambdas without captures, so the fixture is passed
        // in as an argument.
        void (*cut)(GazeTest&);
        void (*mend)(GazeTest&);
    };
    const Case cases[] = {
        {"raycaster off", [](GazeTest& t) { t.raycaster->SetEnabled(false); },
         [](GazeTest& t) { t.raycaster->SetEnabled(true); }},
        {"reticle hidden", [](GazeTest& t) { t.reticle->Owner().SetActive(false); },
         [](GazeTest& t) { t.reticle->Owner().SetActive(true); }},
        {"runtime disabled", [](GazeTest&) { VRSettings::SetEnabled(false); },
         [](GazeTest&) { VRSettings::SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.cut(*this);
        world.Step();
        EXPECT_EQ(log, Calls{"Rock.exit"});
        // Undoing the cut brings the gaze back to the rock, which is also the state the next case
        // starts from.
        c.mend(*this);
        world.Step();
        EXPECT_EQ(log, (Calls{"Rock.exit", "Rock.enter"}));
    }
}

TEST_F(GazeTest, AGazeTargetOverridesTheRayUntilItIsTakenOff) {
    log.clear();
    VRInput::SetGazeTarget(tree);
    world.Step();
    EXPECT_EQ(log, (Calls{"Rock.exit", "Tree.enter"}));
    // Press and release make a tap at once, with no step between them.
    VRInput::PressButton();
    VRInput::ReleaseButton();
    EXPECT_EQ(log.back(), "Tree.tap") << "the viewer's button taps what the gaze rests on";
    VRInput::SetGazeTarget(nullptr);
    world.Step();
    EXPECT_EQ(log.back(), "Rock.enter");
}

TEST_F(GazeTest, TheHeadPoseIsWrittenOnChangeSoScriptsMayStillTurnTheCamera) {
    Look(10, 0);
    head->SetLocalEulerAngles({0, 0, 30});  // a shake
    world.Step();
    EXPECT_NEAR(head->LocalEulerAngles().z, 30.0f, 1e-3f);
    // A changed pose writes all three angles, so its roll of 0 replaces the 30 that the unchanged
    // pose had left alone.
    Look(12, 0);
    EXPECT_NEAR(head->LocalEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(head->LocalEulerAngles().x, 12.0f, 1e-3f);
}

TEST_F(GazeTest, RuntimeComponentsTraceTheirSwitchesButNotTheirTeardown) {
    auto* headset = SceneObject::Create("Rig")->AddComponent<VRHeadset>();
    auto* manager = SceneObject::Create("Hints")->AddComponent<SampleInputManager>();
    world.trace.Clear();
    headset->SetEnabled(false);
    manager->Owner().SetActive(false);
    manager->Owner().SetActive(true);
    // The component is on when its object is destroyed, so a switch-off traced during teardown
    // would appear as a fourth record.
    SceneObject::DestroyImmediate(&manager->Owner());
    auto switches = world.trace.Named("vr.component");
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[0].fields, (nlohmann::json{{"name", "VRHeadset"}, {"enabled", false}}));
    EXPECT_EQ(switches[1].fields,
              (nlohmann::json{{"name", "SampleInputManager"}, {"enabled", false}}));
    EXPECT_EQ(switches[2].fields["enabled"], true);
}

}  // namespace

namespace {

// The dot sits where the gaze meets what it rests on, so the two eyes see it
// on the same point of a near board: a gaze target (an interface control the
// runner points at) gives the distance to its plane along the view; and the
// ring that promises a dwell shows only over something that takes the gaze.
TEST_F(GazeTest, TheReticleSitsAtTheDepthOfWhatTheGazeRestsOn) {
    SceneObject* board = SceneObject::Create("Board");
    board->SetPosition({0.1f, -0.05f, 0.8f});
    board->AddComponent<BoxCollider>();
    testutil::Record(board, log);
    VRInput::SetGazeTarget(board);
    world.Step();
    EXPECT_EQ(reticle->Target(), board);
    // The depth is that of the plane through the board's centre. The near face of its box would
    // give 0.3, and the straight line to the off-centre middle about 0.808.
    EXPECT_NEAR(reticle->Distance(), 0.8f, 1e-4f) << "the board's plane, not the default 3 m";

    Look(20, 0);  // the same board looked at from above: further along the slanted view
    EXPECT_NEAR(reticle->Distance(), 0.8f / std::cos(glm::radians(20.0f)), 1e-3f);

    SceneObject* sign = SceneObject::Create("Sign");  // nothing on it takes the gaze
    sign->SetPosition({0, 0, 2});
    sign->AddComponent<BoxCollider>();
    VRInput::SetGazeTarget(sign);
    // Looking straight ahead again matters for the depth below: at the earlier pitch of 20 the
    // same plane would be about 2.13 away.
    Look(0, 0);
    EXPECT_EQ(reticle->Target(), nullptr) << "a dot, no ring";
    EXPECT_NEAR(reticle->Distance(), 2.0f, 1e-4f) << "but at the sign's depth";
    VRInput::SetGazeTarget(nullptr);
}

}  // namespace
