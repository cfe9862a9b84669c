/*
 * Checks the draw distances per layer that a camera receives, as the camera.cull events of the
 * trace record them. The menu scene is opened in both display modes to see which camera gets which
 * distances and in which frame. Two small scenes then cover a layer named twice and a layer number
 * that is out of range.
 */
#include <gtest/gtest.h>

#include "menu/MenuTestSupport.h"
#include "platform/core/SceneFile.h"

using namespace platform;

namespace {

// Builds the full list of 32 numbers, with 0 for each layer not named. For example {{11, 50}, {13,
// 200}} gives 50 at index 11, 200 at index 13 and 0 everywhere else.
nlohmann::json Distances(std::initializer_list<std::pair<int, float>> layers) {
    nlohmann::json d = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) {
        d.push_back(0.0);
    }
    for (auto [layer, distance] : layers) {
        d[layer] = distance;
    }
    return d;
}

TEST(LayerCullingDistanceOnCameraTest, TheModesCameraGetsTheSceneDistancesOnceTheModeIsSet) {
    struct Case {
        const char* name;
        int prefVRMode;
        const char* camera;
        long setUpFrame;  // the frame in which the display-mode switch finishes
    };
    const Case cases[] = {{"3D mode", 0, "/Player3D/Camera3D", 2},
                          {"VR mode", 1, "/PlayerVR/VRCamera", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menutest::Visit visit;
        visit.Open("Menu", {{"PrefVRMode", c.prefVRMode}});
        // Ten frames reach well past frame 5, the later of the two set-up frames, so an unwanted
        // third event would show in the count.
        visit.world.Step(10);
        auto culls = visit.Events("camera.cull");
        ASSERT_EQ(culls.size(), 2u);
        EXPECT_EQ(culls[0].fields["path"], c.camera);
        EXPECT_EQ(culls[0].frame, 1);
        EXPECT_EQ(culls[0].fields["distances"], Distances({{11, 80}, {12, 80}, {13, 110}}));
        EXPECT_EQ(culls[0].fields["spherical"], true);
        EXPECT_EQ(culls[1].fields["path"], c.camera);
        EXPECT_EQ(culls[1].frame, c.setUpFrame);
        // The second list replaces the first: layers 11 to 13 rise to 200, and layer 14, which was
        // 0 before, gets 200 too.
        EXPECT_EQ(culls[1].fields["distances"],
                  Distances({{11, 200}, {12, 200}, {13, 200}, {14, 200}}));
    }
}

TEST(LayerCullingDistanceOnCameraTest, ALaterEntryForTheSameLayerWins) {
    menutest::Visit visit;
    visit.OpenFile("Culling", R"({"objects": [
        {"name": "Mode", "components": [{"type": "VR_Park"}]},
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Culling", "components": [{"type": "LayerCullingDistanceOnCamera",
            "plants": {"layer": 11, "drawDistance": 150},
            "trees": {"layer": 11, "drawDistance": 50}}]}]})");
    visit.world.Step(3);
    auto culls = visit.Events("camera.cull");
    ASSERT_EQ(culls.size(), 1u);
    // Layer 11 is given 150 by plants and then 50 by trees, and the 50 stays. The scene names no
    // distance for layer 13, so its 200 comes from the component's own defaults.
    EXPECT_EQ(culls[0].fields["distances"], Distances({{11, 50}, {13, 200}}));
}

TEST(LayerCullingDistanceOnCameraTest, ALayerOutsideTheCamerasLayersIsRefusedByTheScene) {
    menutest::Visit visit;
    const auto file = visit.world.data.Path() / "Bad.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when Check reads it.
    std::ofstream(file) << R"({"objects": [{"name": "Culling", "components": [
        {"type": "LayerCullingDistanceOnCamera", "trees": {"layer": 32, "drawDistance": 5}}]}]})";
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(SceneFile::Check(file, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].ToString().find(
                  "LayerCullingDistanceOnCamera.trees: layer: layer 32 is not one of 0 to 31"),
              std::string::npos)
        << problems[0].ToString();
}

}  // namespace
