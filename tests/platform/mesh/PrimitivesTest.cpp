/*
 * Checks the built-in shapes by measuring their triangles. Solids must be closed, wound outward,
 * centred, and close to their ideal volume and size; flat shapes must face the right way with the
 * right area. The remaining tests cover texture coordinates, refused names, and appending a
 * mirrored shape to another mesh.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MeshChecks.h"
#include "platform/mesh/Primitives.h"

using namespace platform;

namespace {

// The ideal a solid is measured against. For the capsule, a cylinder of radius 0.5 and height 1
// gives pi * 0.25, and its two half balls make one ball of diameter 1, pi / 6, for a total height
// of 2.
struct Solid {
    const char* name;
    double volume;     // cubic metres of the ideal shape
    glm::vec3 extent;  // full size along x, y, z
};

// Round shapes are made of flat facets, so their volume is a little less than the ideal.
const Solid kSolids[] = {
    {"Cube", 1.0, {1, 1, 1}},
    {"Sphere", M_PI / 6.0, {1, 1, 1}},
    {"Capsule", M_PI * 0.25 + M_PI / 6.0, {1, 2, 1}},
    {"Cylinder", M_PI * 0.5, {1, 2, 1}},
    {"Cone", M_PI * 0.25 / 3.0, {1, 1, 1}},
};

TEST(Primitives, SolidsAreClosedOutwardAndUnitSized) {
    for (const auto& s : kSolids) {
        SCOPED_TRACE(s.name);
        Mesh m;
        ASSERT_TRUE(Primitives::Make(s.name, m));
        EXPECT_EQ(m.name, s.name);
        EXPECT_FALSE(m.placeholder);
        EXPECT_EQ(testutil::OpenEdges(m), "");
        EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
        const double v = testutil::SignedVolume(m);
        EXPECT_GT(v, s.volume * 0.95);
        // The small margin above the ideal is for rounding: the cube has no curved sides and
        // reaches its full volume.
        EXPECT_LE(v, s.volume * 1.0001);
        const glm::vec3 size = m.bounds.max - m.bounds.min;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(size[i], s.extent[i], 1e-4f) << "axis " << i;
        }
        EXPECT_NEAR(glm::length(m.bounds.Center()), 0.0f, 1e-4f);
        for (const auto& vtx : m.vertices) {
            EXPECT_NEAR(glm::length(vtx.normal), 1.0f, 1e-4f);
            EXPECT_EQ(vtx.color, glm::vec4(1.0f));
        }
    }
}

TEST(Primitives, FewSegmentsStayClosedAndOutward) {
    for (const char* name : {"Sphere", "Capsule", "Cylinder", "Cone"}) {
        for (int segments : {3, 5, 8}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(segments));
            Mesh m;
            ASSERT_TRUE(Primitives::Make(name, m, segments));
            EXPECT_EQ(testutil::OpenEdges(m), "");
            // With so few segments a smooth normal can lean far away from the flat faces that
            // share it, so the check runs on the faceted copy.
            EXPECT_EQ(testutil::NormalsAgainstWinding(m.Faceted()), 0);
            // Only the sign is tested, because coarse shapes fall far short of the ideal: a
            // triangle fills only about 41 percent of its circle.
            EXPECT_GT(testutil::SignedVolume(m), 0.0);
        }
    }
}

TEST(Primitives, FlatShapesFaceTheirFront) {
    struct Flat {
        const char* name;
        glm::vec3 normal;
        float area;
    };
    for (const Flat& f : {Flat{"Plane", {0, 1, 0}, 100.0f}, Flat{"Quad", {0, 0, -1}, 1.0f}}) {
        SCOPED_TRACE(f.name);
        Mesh m;
        ASSERT_TRUE(Primitives::Make(f.name, m));
        float area = 0.0f;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const glm::vec3 a = m.vertices[m.indices[i]].position;
            const glm::vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - a,
                                           m.vertices[m.indices[i + 2]].position - a);
            // Being strict, this also fails for a triangle without area, whose cross product is
            // zero.
            EXPECT_GT(glm::dot(n, f.normal), 0.0f) << "triangle " << i / 3;
            // The cross product is as long as twice the area of the triangle.
            area += glm::length(n) * 0.5f;
        }
        EXPECT_NEAR(area, f.area, 1e-3f);
        EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
    }
}

TEST(Primitives, QuadShowsItsPictureTheRightWayRound) {
    // Seen from in front (from -z, looking along +z, x to the right), u grows to the right and v
    // upward.
    Mesh m = Primitives::Quad();
    for (const auto& v : m.vertices) {
        // Positions run from -0.5 to 0.5, so the left edge gets u = 0 and the right edge u = 1.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
}

TEST(Primitives, UnknownNamesAreRefused) {
    Mesh m;
    // Names must match exactly: a small first letter or a trailing space is enough to be refused.
    for (const char* name : {"cube", "Cube ", "", "Torus"}) {
        EXPECT_FALSE(Primitives::Make(name, m)) << name;
    }
    // The five solids above plus Plane and Quad.
    EXPECT_EQ(Primitives::Names().size(), 7u);
}

TEST(Mesh, MirroredAppendStaysOutward) {
    Mesh m;
    m.Append(Primitives::Sphere(), glm::mat4(1.0f));
    glm::mat4 mirror(1.0f);
    // Negating one axis turns the winding of every triangle around, so Append has to reverse their
    // order to keep the cone facing outward.
    mirror[0][0] = -1.0f;
    // The fourth column moves the cone to x = 3, well away from the sphere, so the two share no
    // edges. With its half width of 0.5 it ends at 3.5.
    mirror[3] = glm::vec4(3, 0, 0, 1);
    m.Append(Primitives::Cone(), mirror, glm::vec4(0.5f, 1, 1, 1));
    EXPECT_EQ(testutil::OpenEdges(m), "");
    EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
    EXPECT_GT(testutil::SignedVolume(m), 0.0);
    EXPECT_FLOAT_EQ(m.bounds.max.x, 3.5f);
    EXPECT_EQ(m.vertices.back().color, glm::vec4(0.5f, 1, 1, 1));
    const Mesh faceted = m.Faceted();
    EXPECT_EQ(faceted.TriangleCount(), m.TriangleCount());
    EXPECT_EQ(testutil::NormalsAgainstWinding(faceted), 0);
}

}  // namespace
