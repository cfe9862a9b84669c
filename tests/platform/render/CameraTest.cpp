/*
 * Checks how the main camera is chosen among several and how per-layer cull distances are stored
 * and traced. MakeCamera() gives each camera its own tagged object, and the tests then switch
 * cameras or their objects on and off and ask again, or read the events and log lines the
 * TestWorld captured.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

class CameraTest : public ::testing::Test {
  protected:
    // The tag is set before the camera is added, so the camera never exists on an object with
    // another tag.
    Camera* MakeCamera(const char* name, const char* tag) {
        auto* o = SceneObject::Create(name);
        o->SetTag(tag);
        return o->AddComponent<Camera>();
    }
    testutil::TestWorld world;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = MakeCamera("Side", "Untagged");
    Camera* hidden = MakeCamera("Hidden", "MainCamera");
    hidden->Owner().SetActive(false);
    Camera* disabled = MakeCamera("Disabled", "MainCamera");
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "only untagged, inactive or disabled cameras";

    Camera* head = MakeCamera("Head", "MainCamera");
    EXPECT_EQ(Camera::Main(), head);
    // This camera was created before head but is enabled after it, so it now ranks behind head.
    disabled->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), head) << "the one enabled first stays the main camera";
    head->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), disabled);
    // The list leaves out cameras on inactive objects (hidden and head) and keeps the order of
    // enabling; tags play no part in it.
    EXPECT_EQ(Camera::All(), (std::vector<Camera*>{untagged, disabled}));

    // A quarter turn about y carries +z onto +x.
    disabled->Owner().SetRotation(EulerToQuat({0.0f, 90.0f, 0.0f}));
    const glm::vec3 f = Camera::Main()->Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
}

TEST_F(CameraTest, CullDistancesAreSetAllAtOnceAndShowOnTheTrace) {
    Camera* camera = MakeCamera("Head", "MainCamera");
    // Set before the distances because the trace event records the flag as it stands at that call.
    camera->layerCullSpherical = true;
    // The braces zero all the entries, so layers not set below, such as 14, read 0.
    std::array<float, Camera::kLayerCount> distances{};
    distances[11] = 80.0f;
    distances[12] = 80.0f;
    distances[13] = 110.0f;
    camera->SetLayerCullDistances(distances);
    EXPECT_EQ(camera->LayerCullDistances(), distances);
    auto events = world.trace.Named("camera.cull");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].fields["path"], "/Head");
    EXPECT_EQ(events[0].fields["spherical"], true);
    ASSERT_EQ(events[0].fields["distances"].size(), 32u);
    EXPECT_EQ(events[0].fields["distances"][13], 110.0);
    EXPECT_EQ(events[0].fields["distances"][14], 0.0);

    const std::vector<float> tooFew(31, 200.0f);
    camera->SetLayerCullDistances(tooFew);
    EXPECT_EQ(camera->LayerCullDistances(), distances) << "a wrong count changes nothing";
    EXPECT_TRUE(world.log.Contains("the layer cull distances need 32 values, got 31"));
    // The refused call adds no event, so the count stays at the one from the valid call.
    EXPECT_EQ(world.trace.Named("camera.cull").size(), 1u);
}

}  // namespace
