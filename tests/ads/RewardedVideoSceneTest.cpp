/*
 * Checks what RewardedVideoScene does to the VR device and the cameras, and where the scene's
 * button leads. The first test builds its own cameras and adds the component by hand; the second
 * loads the scene by name and taps the button. Both move frames along with TestWorld's Step, read
 * events back from its trace, and judge a recentred camera by its local pose.
 */
#include "ads/RewardedVideoScene.h"

#include <gtest/gtest.h>

#include "common/TestWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

namespace {

class RewardedVideoSceneTest : public ::testing::Test {
  protected:
    // Hangs the camera under a parent and gives it a local offset and rotation that are not zero,
    // so AtOrigin stays false until something resets the pose.
    Camera* MakeCamera(const char* name, StereoTargetEye eye, bool enabled = true) {
        SceneObject* rig = SceneObject::Create(std::string(name) + "Rig");
        SceneObject* object = SceneObject::Create(name, rig);
        object->SetLocalPosition({0.03f, 0.1f, -0.2f});
        object->SetLocalEulerAngles({10, 20, 0});
        auto* camera = object->AddComponent<Camera>();
        camera->stereoTargetEye = eye;
        camera->SetEnabled(enabled);
        return camera;
    }
    // Compares exactly, without a tolerance, so a pose that is merely close to zero does not
    // count. The quaternion takes w first: 1, 0, 0, 0 is no rotation.
    static bool AtOrigin(const Camera& camera) {
        return camera.Owner().LocalPosition() == glm::vec3(0.0f) &&
               camera.Owner().LocalRotation() == glm::quat(1, 0, 0, 0);
    }
    testutil::TestWorld world;
};

TEST_F(RewardedVideoSceneTest, DropsTheDeviceThenRecentresEveryEnabledStereoCamera) {
    VRSettings::LoadDeviceByName("cardboard");
    world.Step();
    Camera* both = MakeCamera("Both", StereoTargetEye::Both);
    Camera* left = MakeCamera("Left", StereoTargetEye::Left);
    Camera* flat = MakeCamera("Flat", StereoTargetEye::None);
    Camera* off = MakeCamera("Off", StereoTargetEye::Both, false);
    // Clearing here discards the events of the setup above, so the one vr.device event asserted
    // next belongs to adding the component.
    world.trace.Clear();
    SceneObject::Create("RewardedVideoScene")->AddComponent<RewardedVideoScene>();
    ASSERT_EQ(world.trace.Named("vr.device").size(), 1u);
    EXPECT_EQ(world.trace.Named("vr.device")[0].fields["name"], "");
    EXPECT_FALSE(AtOrigin(*both)) << "not before the next frame";
    world.Step();
    EXPECT_TRUE(AtOrigin(*both));
    EXPECT_TRUE(AtOrigin(*left));
    EXPECT_FALSE(AtOrigin(*flat)) << "a camera that renders to no eye stays";
    EXPECT_FALSE(AtOrigin(*off)) << "a disabled camera stays";
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "");
}

TEST_F(RewardedVideoSceneTest, TheScenesButtonLeadsStraightToTheMenu) {
    SceneManager::Load("RevardedVideo");
    world.Step(3);
    ASSERT_EQ(SceneManager::ActiveName(), "RevardedVideo");
    auto* scene = SceneObject::Find("RewardedVideoScene")->GetComponent<RewardedVideoScene>();
    ASSERT_TRUE(scene->confirmPanel);
    Camera* camera = SceneObject::Find("Main Camera")->GetComponent<Camera>();
    EXPECT_TRUE(AtOrigin(*camera));
    world.trace.Clear();
    Pointer::Touch().Tap(SceneObject::Find("MenuButton"));
    world.Step(2);
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    auto loads = world.trace.Named("scene.load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].fields["mode"], "single") << "loaded at once, not through the scene loader";
}

}  // namespace
