#include <gtest/gtest.h>

#include <cmath>

#include "common/TestWorld.h"
#include "platform/animation/KeyframeClip.h"
#include "platform/core/SceneObject.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/mesh/TrackMesh.h"

using namespace platform;

namespace {

// A clip that climbs a hill while turning right, as a cart's baked clip does:
// positions and Euler rotations every quarter second.
std::shared_ptr<const KeyframeClip> HillClip() {
    nlohmann::json position = nlohmann::json::array();
    nlohmann::json rotation = nlohmann::json::array();
    for (int i = 0; i <= 80; ++i) {
        const double t = i * 0.25;
        const double a = t * 0.1;  // radians around the bend
        const double x = 20.0 * std::sin(a);
        const double z = 20.0 * (1.0 - std::cos(a));
        const double y = 2.0 + 6.0 * std::sin(t / 20.0 * M_PI);
        position.push_back({t, x, y, z});
        // Heading along the path: yaw from +z towards +x.
        const double yaw = 90.0 - a * 180.0 / M_PI;
        const double dy = 6.0 * M_PI / 20.0 * std::cos(t / 20.0 * M_PI);
        const double pitch = -std::atan2(dy, 2.0) * 180.0 / M_PI;
        rotation.push_back({t, pitch, yaw, 0.0});
    }
    const nlohmann::json doc = {{"length", 20.0}, {"position", position}, {"rotation", rotation}};
    std::string error;
    auto clip = KeyframeClip::Parse(doc, "Hill", error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// Smallest distance from `p` to any vertex of `m`.
float NearestVertex(const Mesh& m, const glm::vec3& p) {
    float best = 1e9f;
    for (const auto& v : m.vertices) {
        best = std::min(best, glm::length(v.position - p));
    }
    return best;
}

TEST(TrackMesh, RailsRunWhereTheCartGoes) {
    auto clip = HillClip();
    Mesh m = TrackMesh::Build(*clip);
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.name, "track/Hill");
    // Wherever the cart is, each rail's surface lies one rail radius from the
    // rail's centre line, beside the cart at half the gauge.
    for (float t = 0.3f; t < 20.0f; t += 1.7f) {
        SCOPED_TRACE(t);
        for (int side : {-1, 1}) {
            const glm::vec3 rail = TrackMesh::RailCenterAt(*clip, t, side);
            EXPECT_NEAR(glm::length(rail - clip->PositionAt(t)),
                        std::hypot(TrackMesh::kGauge * 0.5f, TrackMesh::kRailRadius), 1e-4f);
            EXPECT_LT(NearestVertex(m, rail), TrackMesh::kRailRadius + TrackMesh::kStation * 0.6f);
        }
        // The rails lie across the cart's right, not along its way.
        const glm::vec3 across =
            TrackMesh::RailCenterAt(*clip, t, 1) - TrackMesh::RailCenterAt(*clip, t, -1);
        const glm::vec3 ahead = clip->PositionAt(t + 0.1f) - clip->PositionAt(t);
        EXPECT_LT(std::fabs(glm::dot(glm::normalize(across), glm::normalize(ahead))), 0.05f);
    }
    // Supports reach the ground under the raised track, and nothing lies beneath it.
    EXPECT_NEAR(m.bounds.min.y, 0.0f, 1e-4f);
    EXPECT_GT(m.bounds.max.y, 7.9f);
}

TEST(TrackMesh, ASuspendedTrackRunsAboveTheCarThatHangsFromIt) {
    auto clip = HillClip();
    Mesh m = TrackMesh::Build(*clip, TrackMesh::Kind::Suspended);
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_EQ(m.name, "track/suspended/Hill");
    for (float t = 0.3f; t < 20.0f; t += 1.7f) {
        SCOPED_TRACE(t);
        const glm::quat q = clip->RotationAt(t);
        for (int side : {-1, 1}) {
            const glm::vec3 rail =
                TrackMesh::RailCenterAt(*clip, t, side, TrackMesh::Kind::Suspended);
            const glm::vec3 local = glm::inverse(q) * (rail - clip->PositionAt(t));
            EXPECT_NEAR(local.y, TrackMesh::kHang - TrackMesh::kRailRadius, 1e-4f) << "overhead";
            EXPECT_NEAR(local.x, side * TrackMesh::kGauge * 0.5f, 1e-4f);
            EXPECT_LT(NearestVertex(m, rail), TrackMesh::kRailRadius + TrackMesh::kStation * 0.6f);
        }
    }
    // Nothing of the track (rails, spine, supports) comes into the space the
    // hanging car takes at any moment of its ride: 1.8 m wide, 2.4 m long,
    // from its floor to just under the rails.
    int inside = 0;
    for (float t = 0.0f; t <= 20.0f; t += 0.05f) {
        const glm::vec3 p = clip->PositionAt(t);
        const glm::quat back = glm::inverse(clip->RotationAt(t));
        for (const auto& v : m.vertices) {
            const glm::vec3 d = back * (v.position - p);
            inside += std::fabs(d.x) < 0.9f && std::fabs(d.z) < 1.2f && d.y > -0.3f &&
                      d.y < TrackMesh::kHang - 3.0f * TrackMesh::kRailRadius;
        }
    }
    EXPECT_EQ(inside, 0);
    // Supports stand on the ground beside the raised track.
    EXPECT_NEAR(m.bounds.min.y, 0.0f, 1e-4f);
}

TEST(TrackMesh, AClipThatNeverMovesHasNoTrack) {
    std::string error;
    auto still = KeyframeClip::Parse(
        nlohmann::json::parse(R"({"length": 2, "position": [[0, 1, 2, 3], [2, 1, 2, 3]]})"),
        "Still", error);
    ASSERT_TRUE(still) << error;
    EXPECT_TRUE(TrackMesh::Build(*still).vertices.empty());
    auto scaleOnly = KeyframeClip::Parse(
        nlohmann::json::parse(R"({"length": 1, "scale": [[0, 1, 1, 1], [1, 2, 2, 2]]})"), "Grow",
        error);
    ASSERT_TRUE(scaleOnly) << error;
    EXPECT_TRUE(TrackMesh::Build(*scaleOnly).vertices.empty());
}

TEST(TrackMesh, TheShippedTracksFollowTheirCartsClips) {
    struct Case {
        const char* mesh;
        const char* clip;
        TrackMesh::Kind kind;
    };
    for (const Case& c :
         {Case{"track/SteelCoasterCart", "SteelCoasterCart", TrackMesh::Kind::Coaster},
          Case{"track/suspended/CondorCart", "CondorCart", TrackMesh::Kind::Suspended}}) {
        SCOPED_TRACE(c.mesh);
        testutil::TestWorld world;
        auto* r = SceneObject::Create("Track")->AddComponent<MeshRenderer>();
        r->mesh = c.mesh;
        auto mesh = MeshLibrary::For(*r);
        ASSERT_TRUE(mesh);
        EXPECT_FALSE(mesh->placeholder)
            << (world.log.Lines().empty() ? "" : world.log.Lines()[0].text);
        std::string error;
        auto clip = KeyframeClip::Load(c.clip, error);
        ASSERT_TRUE(clip) << error;
        for (float t = 0.0f; t < clip->Length(); t += 7.3f) {
            const glm::vec3 rail = TrackMesh::RailCenterAt(*clip, t, 1, c.kind);
            EXPECT_LT(NearestVertex(*mesh, rail), 0.35f) << t;
            if (c.kind == TrackMesh::Kind::Suspended) {
                EXPECT_GT(rail.y, clip->PositionAt(t).y + 1.5f)
                    << "above the gondola, swung out or not";
            }
        }
    }
}

}  // namespace
