// The sun's shadow, on pictures `dinopark shot` makes offscreen: a block
// held above the ground darkens the ground where the sun's light through it
// falls, and ground with nothing over it is evenly lit (no acne).
#include <gtest/gtest.h>

#include <string>

#include "common/Shots.h"

namespace {

using testutil::Region;
using testutil::Shot;
using testutil::Shots;

// Seen from 12 m straight above (world x to the right of the picture), the
// sun slanting 45 degrees down towards +x, a 1.5 m block 3 m up at x = -2:
// its shadow falls about 3 m to its right.
std::string Scene(bool block) {
    std::string objects = R"(
 {"name": "Camera", "tag": "MainCamera", "position": [0, 12, 0], "rotation": [90, 0, 0],
  "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]},
 {"name": "Sun", "rotation": [45, 90, 0], "components": [{"type": "Light"}]},
 {"name": "Ground", "scale": [4, 1, 4], "components": [
   {"type": "MeshRenderer", "mesh": "Plane", "material": {"color": [0.8, 0.8, 0.8, 1]}}]})";
    if (block) {
        objects += R"(,
 {"name": "Block", "position": [-2, 3, 0], "scale": [1.5, 1.5, 1.5], "components": [
   {"type": "MeshRenderer", "mesh": "Cube", "material": {"color": [0.8, 0.2, 0.2, 1]}}]})";
    }
    return R"({"name": "Sun", "objects": [)" + objects + "]}";
}

TEST(SunShadowTest, ABlockShadesTheGroundWhereTheSunFallsAndNowhereElse) {
    Shots shaded;
    bool taken = shaded.Take(Scene(true), "0.5");
    SKIP_WITHOUT_GRAPHICS(shaded);
    ASSERT_TRUE(taken) << shaded.Result().err;
    Shots bare;
    ASSERT_TRUE(bare.Take(Scene(false), "0.5")) << bare.Result().err;
    Shot with = shaded.Load("0.5");
    Shot without = bare.Load("0.5");

    const Region downSun{325, 165, 365, 195};  // where the block's shadow falls
    const Region upSun{170, 165, 210, 195};    // as far the other way
    double lit = with.MeanBrightness(upSun);
    ASSERT_GT(lit, 100.0);
    EXPECT_LT(with.MeanBrightness(downSun), lit * 0.75) << "the shadow";
    EXPECT_NEAR(without.MeanBrightness(downSun), lit, 3.0) << "no block, no shadow";

    // The bare ground is one even brightness: no speckles or stripes of the
    // ground shading itself.
    const Region ground{40, 30, 600, 330};
    double mean = without.MeanBrightness(ground);
    int off = without.Count(ground, [mean](int r, int g, int b) {
        return std::abs((r + g + b) / 3.0 - mean) > 4.0;
    });
    EXPECT_EQ(off, 0);
}

}  // namespace
