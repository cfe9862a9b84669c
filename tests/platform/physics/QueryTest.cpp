/*
 * Checks the physics queries (ray casts, penetration of pairs, sphere overlap) against answers
 * worked out by hand. Each test gets a TestWorld through the fixture, places colliders of known
 * shape in it, asks a query and compares the hit or the depth. Place() makes a posed object, and
 * Box(), Sphere() and Capsule() put the shape on it. The two table-driven tests build all their
 * colliders before the first case runs, so they keep cases from disturbing each other by asking
 * one collider directly or by spacing the pairs far apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

class QueryTest : public ::testing::Test {
  protected:
    // A fixture member, so the world exists before the test body places its first object and
    // outlives the collider pointers the body holds.
    testutil::TestWorld world;

    // The pose is complete before a collider is added. Angles are in degrees: {0, 90, 0} is a
    // quarter turn about y.
    static SceneObject* Place(glm::vec3 at, glm::vec3 euler = {}, glm::vec3 scale = {1, 1, 1}) {
        auto* o = SceneObject::Create("O");
        o->SetPosition(at);
        o->SetEulerAngles(euler);
        o->SetLocalScale(scale);
        return o;
    }
    // The size is assigned when the component is already on its object, so the tests count on
    // queries reading the field as it stands when they run. The scale multiplies it: size 1 scaled
    // by 4 is 4 long on the box's own axis.
    static Collider* Box(glm::vec3 at, glm::vec3 size, glm::vec3 euler = {},
                         glm::vec3 scale = {1, 1, 1}) {
        auto* c = Place(at, euler, scale)->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    static Collider* Sphere(glm::vec3 at, float radius, glm::vec3 scale = {1, 1, 1}) {
        auto* c = Place(at, {}, scale)->AddComponent<SphereCollider>();
        c->radius = radius;
        return c;
    }
    // The height covers the whole capsule, round caps included: radius 0.5 and height 4 reach 2
    // from the centre and leave a straight middle part 3 long.
    static Collider* Capsule(glm::vec3 at, float radius, float height,
                             CapsuleDirection direction = CapsuleDirection::Y) {
        auto* c = Place(at)->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        return c;
    }
};

// The farther sphere is created first, so a query that returned its first match instead of the
// nearest would fail here.
TEST_F(QueryTest, RaycastHitsTheNearerOfTwoColliders) {
    Collider* far = Sphere({0, 0, 10}, 0.5f);  // registered first
    Collider* near = Sphere({0, 0, 5}, 0.5f);
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out in world units: the near surface
    // lies at 5 - 0.5 = 4.5, not at half of that.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100.0f, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit)) << "beyond maxDistance";
    near->Owner().SetLayer(3);
    // The mask has one bit for each layer to keep, so ~(1 << 3) drops layer 3 alone.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, ~(1 << 3)));
    EXPECT_EQ(hit.collider, far) << "the nearer one's layer is masked out";
    near->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.collider, far) << "a disabled collider is not hit";
}

TEST_F(QueryTest, RaycastLimitedToAListOfColliders) {
    Collider* near = Sphere({0, 0, 5}, 0.5f);
    Collider* far = Sphere({0, 0, 10}, 0.5f);
    Collider* aside = Sphere({3, 0, 5}, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, std::vector<Collider*>{far}));
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // A null entry is skipped, and list order does not decide the result: far is listed before
    // near, but near is closer.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit,
                                 std::vector<Collider*>{nullptr, far, near}));
    EXPECT_EQ(hit.collider, near) << "the nearest of the list";
    // The ray passes 3 from this sphere's centre, 2.5 clear of its surface. The near sphere does
    // stand in the way, but it is not in the list and so does not count.
    EXPECT_FALSE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, std::vector<Collider*>{aside}));
    far->Owner().SetLayer(5);
    // Being listed does not get a collider past the layer mask: far is on layer 5 and the mask
    // keeps only layer 4.
    EXPECT_FALSE(
        Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit, std::vector<Collider*>{far}, 1 << 4));
}

TEST_F(QueryTest, RaysMissWhatTheyStartInsideAndTriggersOnRequest) {
    // The ray starts at the centre of this box, so its far wall at z = 2 would be the first hit if
    // rays met shapes from within.
    Collider* room = Box({0, 0, 0}, {4, 4, 4});
    Collider* wall = Box({0, 0, 10}, {4, 4, 1});
    Collider* volume = Box({0, 0, 6}, {4, 4, 1});
    volume->isTrigger = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.collider, volume) << "triggers count unless told otherwise";
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
    EXPECT_EQ(hit.collider, wall);
    // The wall is 1 thick around z = 10, which puts its front face at 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f, hit)) << "no direction";
    room->Owner().SetActive(false);
    wall->Owner().SetActive(false);
    // Only the trigger is still active on the ray's path, and queries are still told to ignore
    // triggers.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, hit));
}

TEST_F(QueryTest, RaysMeetTurnedScaledBoxesAndCapsules) {
    struct Case {
        const char* name;
        Collider* target;
        glm::vec3 origin, direction;
        float distance;
        glm::vec3 normal;
    };
    // The sine and cosine of 45 degrees, so {s, 0, s} is a unit vector along the diagonal.
    const float s = std::sqrt(0.5f);
    // Distances are the start's distance from the centre less the shape's reach. The scaled box
    // reaches 2 along z: 10 - 2 = 8. The box turned by 45 degrees is met square on, 1 from its
    // centre: 10 - 1 = 9. The capsule's cap ends at y = 2: 10 - 2 = 8.
    const Case cases[] = {
        // A unit box scaled 4 along its x, which the turn points along world -z.
        {"scaled turned box",
         Box({0, 0, 0}, {1, 1, 1}, {0, 90, 0}, {4, 1, 1}),
         {0, 0, -10},
         {0, 0, 1},
         8.0f,
         {0, 0, -1}},
        {"box met on an edge-on face",
         Box({20, 0, 0}, {2, 2, 2}, {0, 45, 0}),
         {20 - 10 * s, 0, -10 * s},
         {s, 0, s},
         10.0f - 1.0f,
         {-s, 0, -s}},
        {"capsule side", Capsule({40, 0, 0}, 0.5f, 4.0f), {35, 1, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"capsule cap", Capsule({40, 0, 0}, 0.5f, 4.0f), {40, 10, 0}, {0, -1, 0}, 8.0f, {0, 1, 0}},
        {"capsule along z",
         Capsule({60, 0, 0}, 1.0f, 6.0f, CapsuleDirection::Z),
         {60, 0, -10},
         {0, 0, 1},
         7.0f,
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        // Asks the one collider and not the whole scene, so no other shape of the table can be hit
        // instead.
        ASSERT_TRUE(c.target->Raycast(c.origin, c.direction, 100.0f, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.0f, 1e-3f);
        EXPECT_NEAR(glm::distance(hit.point, c.origin + glm::normalize(c.direction) * c.distance),
                    0.0f, 1e-3f);
    }
}

// For the turned boxes the diagonal decides. The first reaches 1.414 along it and the second 1,
// together 2.414. Centres 1.9 apart on both axes are 2.687 apart there, a gap, while 1.6 gives
// 2.263, an overlap.
TEST_F(QueryTest, OverlapsOfEachPairOfShapes) {
    struct Case {
        const char* name;
        Collider* a;
        Collider* b;
        bool overlap;
        float depth;  // checked when > 0
        // The unit direction in which a must move to leave b: a at 300 and b at 300.9 give -x.
        glm::vec3 direction;
    };
    // Depth is the sum of the reaches less the distance. Spheres of 0.5 whose centres are 0.9
    // apart give 0.1; at exactly 1 they touch, which is no overlap. A sphere takes the largest
    // scale of its object, so 0.5 scaled {2, 1, 1} has radius 1. The capsule through the box
    // leaves by the nearer face: 0.3 down to it plus its radius 0.25 is 0.55.
    auto at = [](float x) { return glm::vec3(x, 0, 0); };
    // Each case sits 100 m from the last so that none meets another case.
    const Case cases[] = {
        {"box/box turned, apart though their bounds meet",
         Box(at(0), {2, 2, 2}),
         Box({1.9f, 0, 1.9f}, {2, 2, 2}, {0, 45, 0}),
         false,
         0,
         {}},
        {"box/box turned, overlapping",
         Box(at(100), {2, 2, 2}),
         Box({101.6f, 0, 1.6f}, {2, 2, 2}, {0, 45, 0}),
         true,
         0,
         {}},
        {"box/box side by side",
         Box(at(200), {2, 2, 2}),
         Box(at(201.5f), {2, 2, 2}),
         true,
         0.5f,
         {-1, 0, 0}},
        {"sphere/sphere", Sphere(at(300), 0.5f), Sphere(at(300.9f), 0.5f), true, 0.1f, {-1, 0, 0}},
        {"sphere/sphere touching", Sphere(at(400), 0.5f), Sphere(at(401), 0.5f), false, 0, {}},
        {"sphere scaled by its object",
         Sphere(at(500), 0.5f, {2, 1, 1}),
         Sphere(at(501.4f), 0.5f),
         true,
         0.1f,
         {-1, 0, 0}},
        {"capsule/capsule crossed",
         Capsule(at(600), 0.5f, 2.0f),
         Capsule({600, 1.4f, 0}, 0.5f, 2.0f, CapsuleDirection::Z),
         true,
         0.1f,
         {0, -1, 0}},
        {"capsule/capsule crossed, apart",
         Capsule(at(700), 0.5f, 2.0f),
         Capsule({700, 1.6f, 0}, 0.5f, 2.0f, CapsuleDirection::Z),
         false,
         0,
         {}},
        {"box/sphere face",
         Box(at(800), {2, 2, 2}),
         Sphere(at(801.4f), 0.5f),
         true,
         0.1f,
         {-1, 0, 0}},
        {"box/sphere near a corner, apart",
         Box(at(900), {2, 2, 2}),
         Sphere({901.4f, 1.4f, 0}, 0.5f),
         false,
         0,
         {}},
        {"sphere/box near a corner",
         Sphere({1001.3f, 1.3f, 0}, 0.5f),
         Box(at(1000), {2, 2, 2}),
         true,
         0.5f - std::sqrt(0.18f),
         {std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        {"box/capsule lying on top",
         Box(at(1100), {2, 2, 2}),
         Capsule({1100, 1.2f, 0}, 0.25f, 2.0f, CapsuleDirection::X),
         true,
         0.05f,
         {0, -1, 0}},
        {"box/capsule beside an edge, apart",
         Box(at(1200), {2, 2, 2}),
         Capsule({1201.3f, 2.0f, 0}, 0.25f, 2.0f),
         false,
         0,
         {}},
        {"capsule through a box",
         Capsule({1300, 0, 0}, 0.25f, 4.0f, CapsuleDirection::X),
         Box({1300, 0.2f, 0}, {1, 1, 1}),
         true,
         0.55f,
         {0, -1, 0}},
        {"sphere/capsule",
         Sphere({1400.9f, 0.3f, 0}, 0.5f),
         Capsule(at(1400), 0.5f, 2.0f),
         true,
         0.1f,
         {1, 0, 0}},
        {"sphere/capsule above its cap, apart",
         Sphere({1500, 2.05f, 0}, 0.5f),
         Capsule(at(1500), 0.5f, 2.0f),
         false,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 direction(0.0f);
        float depth = 0.0f;
        ASSERT_EQ(Physics::ComputePenetration(*c.a, *c.b, direction, depth), c.overlap);
        // Whether two shapes overlap must not depend on their order. This call also overwrites
        // direction and depth, which is why they are computed again below before being checked.
        ASSERT_EQ(Physics::ComputePenetration(*c.b, *c.a, direction, depth), c.overlap);
        // A depth of 0 in an overlapping case means that only the yes or no is checked, as for the
        // turned boxes.
        if (c.overlap && c.depth > 0) {
            Physics::ComputePenetration(*c.a, *c.b, direction, depth);
            EXPECT_NEAR(depth, c.depth, 1e-4f);
            EXPECT_NEAR(glm::distance(direction, c.direction), 0.0f, 1e-4f);
            // Moved apart by that much, they no longer overlap.
            c.a->Owner().Translate(direction * (depth + 1e-4f), Space::World);
            EXPECT_FALSE(Physics::ComputePenetration(*c.a, *c.b, direction, depth));
        }
    }
}

TEST_F(QueryTest, OverlapSphereFindsWhatItReaches) {
    Collider* inside = Box({0, 0, 0}, {1, 1, 1});
    // Its nearest point is at 2.4 - 0.5 = 1.9, within the radius of 2 although its centre is
    // outside.
    Collider* edge = Sphere({2.4f, 0, 0}, 0.5f);
    // Its nearest point is at 2.5, out of reach, so it must not be found.
    Sphere({3.0f, 0, 0}, 0.5f);
    std::vector<Collider*> found{edge};  // cleared first
    Physics::OverlapSphere({0, 0, 0}, 2.0f, found);
    // Comparing whole vectors also fixes the order, here that of creation, and shows that the
    // entry put in beforehand is not kept twice.
    EXPECT_EQ(found, (std::vector<Collider*>{inside, edge}));
}

}  // namespace
