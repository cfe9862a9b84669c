/*
 * Runs the path-following and spinning components in small ride worlds built from JSON and checks
 * where they stand, which way they face and how fast they go, frame by frame. The helpers build a
 * Route object with numbered children and the matching list of paths, so a component's target list
 * and the points in the scene stay in step. Tests load a world, step it or run it to a time, then
 * read the component's public fields and its object's transform. Some tests also write fields
 * between steps, to act as other scripts would.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/core/Time.h"
#include "paths/MovePlayerWithWaitTime.h"
#include "rides/RideWorld.h"
#include "paths/WalkForward.h"
#include "paths/WalkForwardPteroAirplane.h"

using namespace platform;
using ridetest::json;
using ridetest::RideWorld;

namespace {

// Yields the JSON of one scene object; the name is also the last part of the path by which a
// component finds it.
json Point(const std::string& name, const glm::vec3& p) {
    return {{"name", name}, {"position", {p.x, p.y, p.z}}};
}

// Names the children P0, P1 and so on in list order. Route itself gets no position, so the given
// coordinates can be compared with world positions.
json Points(const std::vector<glm::vec3>& ps) {
    json children = json::array();
    for (size_t i = 0; i < ps.size(); ++i) {
        children.push_back(Point("P" + std::to_string(i), ps[i]));
    }
    return {{"name", "Route"}, {"children", children}};
}

// Must build the same names as Points: Paths(2) gives /Route/P0 and /Route/P1. Asking for more
// paths than there are points would name objects that don't exist.
json Paths(size_t n) {
    json out = json::array();
    for (size_t i = 0; i < n; ++i) {
        out.push_back("/Route/P" + std::to_string(i));
    }
    return out;
}

TEST(WalkForwardTest, LoopsThroughItsPointsInOrderLandingOnEach) {
    RideWorld world;
    const std::vector<glm::vec3> ps = {{0, 0, 3}, {3, 0, 3}, {3, 0, 0}};
    world.Load({Points(ps),
                {{"name", "Walker"},
                 {"components",
                  {{{"type", "WalkForward"},
                    {"speed", 6},
                    {"RotationSpeed", 5},
                    {"Target", Paths(3)}}}}}});
    auto& walker = world.Get<WalkForward>("/Walker");
    std::vector<int> visited;
    int last = walker.t;
    // From the origin the seven arrivals take 3 + 3 + 3 + 4.24 + 3 + 3 + 4.24 = 23.5 m, the long
    // legs being the diagonal from the last point back to the first. 240 frames at 6 m/s cover 24
    // m, so an eighth arrival does not fit.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        world.Step();
        // The index t names the point being headed for, so when it changes, the old value is the
        // point just reached. The position is compared in that same frame, before the walker moves
        // off again.
        if (walker.t != last) {
            visited.push_back(last);
            EXPECT_LT(glm::distance(walker.Owner().Position(), ps[size_t(last)]), 1e-4f)
                << "it stands on the point it reached";
            last = walker.t;
        }
    }
    // 19.2 m of legs at 6 m/s.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(WalkForwardTest, AtSpeedZeroItStandsAndTurnsTowardItsTarget) {
    RideWorld world;
    // The data gives no speed, so the component's own default applies.
    world.Load({Points({{5, 0, 0}}),
                {{"name", "Walker"},
                 {"components",
                  {{{"type", "WalkForward"}, {"RotationSpeed", 2}, {"Target", Paths(1)}}}}}});
    world.Step(120);
    SceneObject& walker = world.Object("/Walker");
    EXPECT_EQ(walker.Position(), glm::vec3(0.0f));
    // The object's facing is allowed about 8 degrees of error, as it turns gradually, while the
    // _direction field has to point at the target within about 2.6 degrees.
    EXPECT_GT(glm::dot(walker.Forward(), glm::vec3(1, 0, 0)), 0.99f);
    EXPECT_GT(glm::dot(world.Get<WalkForward>("/Walker")._direction, glm::vec3(1, 0, 0)), 0.999f);
}

TEST(WalkForwardPteroAirplaneTest, EachLegFliesAtItsOwnSpeed) {
    RideWorld world;
    // Short legs so that every point is reached within a frame or two.
    const std::vector<glm::vec3> ps = {
        {0, 0, 0.05f}, {0, 0, 0.1f}, {0, 0, 0.15f}, {0, 0, 0.2f}, {0, 0, 0.25f}};
    world.Load({Points(ps),
                {{"name", "Ptero"},
                 {"components",
                  {{{"type", "WalkForwardPteroAirplane"},
                    {"start", true},
                    {"speed", 6},
                    {"s1", 6.1},
                    {"s2", 6.2},
                    {"s3", 6.3},
                    {"s4", 1},
                    {"s5", 1},
                    {"s6", 1},
                    {"s7", 6.7},
                    {"Target", Paths(5)}}}}}});
    auto& ptero = world.Get<WalkForwardPteroAirplane>("/Ptero");
    // Maps the index of the point being headed for to the speed expected on that leg. The
    // numbering is not in step: point 0 goes with s2, point 1 with s1, and points 3 and 4 share
    // s7. s4 to s6 are set to 1 so that a leg using one of them by mistake would stand out.
    const std::map<int, float> wanted = {{0, 6.2f}, {1, 6.1f}, {2, 6.3f}, {3, 6.7f}, {4, 6.7f}};
    std::set<int> seen;
    for (int frame = 0; frame < 30; ++frame) {
        world.Step();
        // The starting speed of 6 equals none of the wanted values, so this also shows that the
        // component has overwritten it by the first frame.
        EXPECT_FLOAT_EQ(ptero.speed, wanted.at(ptero.t)) << "heading for point " << ptero.t;
        seen.insert(ptero.t);
    }
    EXPECT_EQ(seen.size(), 5u) << "every leg flown";
}

TEST(WalkForwardPteroAirplaneTest, FliesOnlyWhileStartedAndAnOutsideSpeedLastsOneFrame) {
    RideWorld world;
    world.Load({Points({{0, 0, 100}}),
                {{"name", "Rider"}, {"position", {10, 0, 0}}},
                {{"name", "Ptero"},
                 {"components",
                  {{{"type", "WalkForwardPteroAirplane"},
                    {"speed", 3},
                    {"s2", 3},
                    {"RotationSpeed", 60},
                    {"player", "/Rider"},
                    {"Target", Paths(1)}}}}}});
    auto& ptero = world.Get<WalkForwardPteroAirplane>("/Ptero");
    world.Step(30);
    EXPECT_EQ(ptero.Owner().Position(), glm::vec3(0.0f)) << "not started";
    ptero.start = true;
    // The component moves with the speed it finds and then sets the leg's own speed again. So 60
    // m/s gives 60 / 60 = 1 m in the next frame, after which speed reads 3, the value of s2.
    ptero.speed = 60.0f;  // one frame at 1 m
    world.Step();
    EXPECT_NEAR(ptero.Owner().Position().z, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(ptero.speed, 3.0f);
    world.Step(60);
    // 1 m from the fast frame plus 60 frames at 3 m/s makes 4 m.
    EXPECT_NEAR(ptero.Owner().Position().z, 4.0f, 1e-3f);
    // The rider is off to the side at x = 10 and the target straight ahead at z = 100, so facing
    // the rider cannot be mistaken for facing the direction of flight.
    const glm::vec3 toRider = glm::normalize(glm::vec3(10, 0, 0) - ptero.Owner().Position());
    EXPECT_GT(glm::dot(ptero.Owner().Forward(), toRider), 0.999f) << "it watches the rider";
}

// Loads the whole scene in its constructor, so a test passes just the waiting times in seconds,
// one for each leg, and optional further fields for the mover.
struct RouteWorld : RideWorld {
    // Points 0, 1, 2 along x at 2 m steps; 4 m/s on every leg.
    explicit RouteWorld(const json& timers, const json& extra = json::object()) {
        json fields = {{"type", "MovePlayerWithWaitTime"},
                       {"positions", Paths(3)},
                       {"timers", timers},
                       {"speed", {4, 4, 4}}};
        // Keys in extra are added to the defaults above or replace them, so this has to happen
        // before the scene is loaded.
        fields.update(extra);
        Load({Points({{2, 0, 0}, {4, 0, 0}, {6, 0, 0}}),
              {{"name", "Mover"}, {"components", {fields}}}});
    }
    MovePlayerWithWaitTime& Mover() { return Get<MovePlayerWithWaitTime>("/Mover"); }
    // The route lies along the x axis, so x alone tells how far the mover has come.
    float X() { return Object("/Mover").Position().x; }
};

TEST(MovePlayerWithWaitTimeTest, WaitsBeforeEachLegAndStopsNearTheLastPoint) {
    RouteWorld world({2, 0, 1});
    auto& mover = world.Mover();
    world.RunUntil(1.9);
    EXPECT_EQ(world.X(), 0.0f) << "stands 2 s before leaving for point 0";
    // Point 0 counts as reached 0.5 m short (at 2.4 s); point 1 at once after.
    world.RunUntil(2.45);
    // The index moves on as soon as a point counts as reached, and the waiting time for the next
    // leg is taken over with it: here timers[1], which is 0.
    EXPECT_EQ(mover.currWaypoint, 1);
    EXPECT_FLOAT_EQ(mover.waitTime, 0.0f);
    // Point 1 lies at x = 4 and counts as reached at 3.5, which is 2 m or 0.5 s after point 0 was
    // reached, so at about 2.9 s. The 1 s wait then lasts until about 3.9 s.
    world.RunUntil(3.0);
    EXPECT_GT(world.X(), 3.5f) << "went on to point 1 without a stop";
    EXPECT_EQ(mover.currWaypoint, 2);
    const float waitingAt = world.X();
    world.RunUntil(3.9);
    EXPECT_EQ(world.X(), waitingAt) << "waits 1 s before point 2";
    // The last 2 m, from 3.5 to 5.5, take another 0.5 s, so the mover has finished well before 5
    // s.
    world.RunUntil(5.0);
    EXPECT_TRUE(mover.finish);
    EXPECT_GT(world.X(), 5.5f);
    EXPECT_LT(world.X(), 6.0f) << "stops within half a metre of the last point";
    const float stopped = world.X();
    world.Step(60);
    EXPECT_EQ(world.X(), stopped);
}

TEST(MovePlayerWithWaitTimeTest, FinishSetFromOutsideHoldsItAndClearingItGoesOn) {
    RouteWorld world({0, 0, 0});
    world.RunUntil(0.25);
    world.Mover().finish = true;
    const float held = world.X();
    world.RunUntil(1.0);
    EXPECT_EQ(world.X(), held);
    world.Mover().finish = false;
    world.RunUntil(1.25);
    // A quarter of a second at 4 m/s is 1 m. The mover resumes from where it was held and does not
    // make up for the lost time; the tolerance allows for a frame of travel, about 0.07 m.
    EXPECT_NEAR(world.X(), held + 1.0f, 0.1f);
}

TEST(MovePlayerWithWaitTimeTest, TurnsTowardThePointByAtMostItsRateEachFrame) {
    RouteWorld world({0, 0, 0}, {{"lookAt", true}, {"rotationSpeed", 3}});
    world.Step();
    // Facing +z at first; the point lies along +x: 90 degrees at 3 per frame.
    const float firstTurn =
        glm::degrees(std::acos(glm::dot(world.Object("/Mover").Forward(), glm::vec3(0, 0, 1))));
    EXPECT_NEAR(firstTurn, 3.0f * 2, 0.2f) << "two frames so far";
    // Adds up to 32 frames, enough for 96 degrees. Ending within 2.6 degrees of +x shows that the
    // turn stops at the target direction and does not overshoot by the remaining 6.
    world.Step(30);
    EXPECT_GT(glm::dot(world.Object("/Mover").Forward(), glm::vec3(1, 0, 0)), 0.999f);
}

TEST(MovePlayerWithWaitTimeTest, ARouteWithTooFewTimersOrSpeedsStaysPutWithAMessage) {
    // json{1, 1} is the array [1, 1], so the three positions meet two timers and then none.
    for (const json& timers : {json{1, 1}, json::array()}) {
        RouteWorld world(timers);
        // 2 s is longer than the 1 s timers given, so a mover that made do with the timers it had
        // would have left by now.
        world.Step(120);
        EXPECT_EQ(world.X(), 0.0f);
        EXPECT_TRUE(
            world.log.Contains("MovePlayerWithWaitTime on /Mover: 3 positions need as "
                               "many timers"));
    }
}

TEST(EFADAFERotateTest, SpinsOnceASecondAboutItsZAxisForEver) {
    RideWorld world;
    world.Load({{{"name", "Fan"}, {"components", {{{"type", "EFADAFERotate"}}}}}});
    auto angleAt = [&](double t) {
        world.RunUntil(t);
        // The angle of the object's right vector in the xy plane is its turn about z, as that
        // vector starts along +x.
        const glm::vec3 right = world.Object("/Fan").Right();
        return glm::degrees(std::atan2(right.y, right.x));
    };
    // One turn a second is 6 degrees a frame. The sample is taken one frame after the quarter
    // second, and with a tolerance of 1 degree that frame matters.
    EXPECT_NEAR(angleAt(0.25 + 1.0 / 60), 90.0f, 1.0f);
    // At half a turn atan2 may give +180 or -180 depending on rounding, hence the absolute value.
    EXPECT_NEAR(std::abs(angleAt(2.5 + 1.0 / 60)), 180.0f, 1.0f);
    EXPECT_NEAR(world.Object("/Fan").Forward().z, 1.0f, 1e-4f) << "about z only";
    // After two and a half turns there is still a single start in the trace: the tween loops by
    // itself and is not started anew for each turn.
    const auto starts = world.trace.Named("tween.start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].fields["kind"], "rotateBy");
    EXPECT_EQ(starts[0].fields["loop"], "Loop");
    EXPECT_EQ(starts[0].fields["duration"], 1.0);
}

}  // namespace
