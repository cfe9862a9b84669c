#include <gtest/gtest.h>

#include <cmath>

#include "MeshChecks.h"
#include "platform/mesh/Loft.h"

using namespace platform;

namespace {

// Distance of `p` from the segment a-b.
float FromSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = b - a;
    const float t = glm::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(p - (a + d * t));
}

TEST(Loft, RingsHaveTheirPointsRadii) {
    // A tapering trunk along z: each ring lies at its point's radius.
    const std::vector<Loft::Point> spine = {
        {{0, 0, 0}, 0.5f, 0.5f}, {{0, 0, 1}, 0.3f, 0.3f}, {{0, 0, 2}, 0.1f, 0.1f}};
    const int sides = 12;
    Mesh m = Loft::Build(spine, sides);
    for (size_t i = 0; i < spine.size(); ++i) {
        for (int k = 0; k <= sides; ++k) {
            const glm::vec3 p = m.vertices[i * (sides + 1) + k].position;
            EXPECT_NEAR(p.z, spine[i].position.z, 1e-5f);
            EXPECT_NEAR(glm::length(glm::vec2(p.x, p.y)), spine[i].across, 1e-5f);
        }
    }
    EXPECT_EQ(testutil::OpenEdges(m), "");
    EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
    // A frustum pair: pi/3 h (R^2 + R r + r^2) per piece, a little less as a polygon.
    const double ideal = M_PI / 3.0 * (0.25 + 0.15 + 0.09) + M_PI / 3.0 * (0.09 + 0.03 + 0.01);
    EXPECT_GT(testutil::SignedVolume(m), ideal * 0.95);
    EXPECT_LT(testutil::SignedVolume(m), ideal);
}

TEST(Loft, EllipticalSectionsAreAsWideAndTallAsTheirRadii) {
    // A body along z: across is its half width (x), up its half height (y).
    Mesh m = Loft::Build({{{0, 1, -1}, 0.6f, 0.3f}, {{0, 1, 1}, 0.6f, 0.3f}}, 16);
    EXPECT_NEAR(m.bounds.max.x, 0.6f, 1e-5f);
    EXPECT_NEAR(m.bounds.min.x, -0.6f, 1e-5f);
    EXPECT_NEAR(m.bounds.max.y, 1.3f, 1e-5f);
    EXPECT_NEAR(m.bounds.min.y, 0.7f, 1e-5f);
    EXPECT_EQ(testutil::OpenEdges(m), "");
    EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
}

TEST(Loft, PointedEndsAndUprightNecksStayClosed) {
    // A neck that rises straight up from a body and ends in a point: the ring
    // frames must not twist or flip where the spine turns upright.
    const std::vector<Loft::Point> spine = {{{0, 0, 0}, 0.4f, 0.3f},
                                            {{0, 0, 1}, 0.35f, 0.3f},
                                            {{0, 1, 1.5f}, 0.25f, 0.25f},
                                            {{0, 3, 1.5f}, 0.2f, 0.2f},
                                            {{0, 3.5f, 1.5f}, 0.0f, 0.0f}};
    Mesh m = Loft::Build(spine, 8);
    EXPECT_EQ(testutil::OpenEdges(m), "");
    EXPECT_GT(testutil::SignedVolume(m), 0.0);
    EXPECT_EQ(testutil::NormalsAgainstWinding(m.Faceted()), 0);
    // Every ring vertex lies within its radius of the spine.
    for (const auto& v : m.vertices) {
        float nearest = 1e9f;
        for (size_t i = 0; i + 1 < spine.size(); ++i) {
            nearest = std::min(nearest,
                               FromSegment(v.position, spine[i].position, spine[i + 1].position));
        }
        EXPECT_LE(nearest, 0.4f + 1e-4f);
    }
}

}  // namespace
