#include <gtest/gtest.h>

#include <filesystem>

#include "MeshChecks.h"
#include "common/TestWorld.h"
#include "platform/core/Paths.h"
#include "platform/mesh/MeshLibrary.h"

using namespace platform;

namespace {

// Things that fly or hang in the air have their origin at their middle.
bool Airborne(const std::string& name) {
    return name == "Pteranodon" || name == "WindmillBlades";
}

TEST(ShippedModels, EveryModelLoadsAndStandsOnTheGround) {
    testutil::TestWorld world;
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Paths::Assets() / "models")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++models;
        std::string error;
        auto mesh = MeshLibrary::Find("models/" + name, error);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(error, "");
        EXPECT_FALSE(mesh->placeholder);
        EXPECT_GT(testutil::SignedVolume(*mesh), 0.0) << "parts wind outward";
        EXPECT_EQ(testutil::NormalsAgainstWinding(*mesh), 0);
        if (!Airborne(name)) {
            // Rocks may sink into the ground; nothing floats above it.
            EXPECT_LT(mesh->bounds.min.y, 0.35f) << "stands on y = 0";
            EXPECT_GT(mesh->bounds.max.y, 0.3f);
        }
        // A phone draws many of them: a few thousand triangles at most.
        EXPECT_LT(mesh->TriangleCount(), 6000u);
    }
    EXPECT_GT(models, 0);
}

}  // namespace
