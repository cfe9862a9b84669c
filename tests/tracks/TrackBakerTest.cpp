/*
 * Checks how JSON descriptions of rides become animation clips. A description is read, baked into
 * clips whose text is JSON again, and for tracks also into a report of speed, height and distance
 * point by point. The shipped descriptions are compared with the committed clips and held to their
 * own speed limits, while small descriptions built in the tests have results that can be worked
 * out by hand. The tests share no state, but those on shipped rides need the project's scenes
 * directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/TempDir.h"
#include "platform/core/Paths.h"
#include "tracks/TrackBaker.h"
#include "tracks/TrackFiles.h"

using nlohmann::json;
using namespace tracks;

namespace {

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, so a missing committed clip shows up as a difference from the baked text.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A key is a row of time followed by three components, so the vector starts at index 1. Positions
// and rotations share this layout, with rotations in degrees.
glm::vec3 KeyAt(const json& keys, size_t i) {
    return {keys[i][1].get<float>(), keys[i][2].get<float>(), keys[i][3].get<float>()};
}

// A short coaster: out of the station, up a lift, down a drop and round a
// turn; the tool closes the lap.
json SmallCoaster() {
    // The failure cases below edit these segments by index, so their order has to stay: 0 is the
    // station, 1 and 2 the lift, 3 the drop, 4 the level run, 5 the turn and 6 the brake. The lift
    // climbs about 12.7 m (30 m at 25 degrees) and the drop loses about 12.9 m (20 m at 40
    // degrees), leaving out the blending between slopes.
    return {
        {"track",
         {{"clip", "TestCart"},
          {"carts", 2},
          {"start", {0, 1, 0}},
          {"maxSpeed", 20},
          {"minSpeed", 1.5},
          {"segments",
           {{{"type", "straight"}, {"length", 10}, {"drive", {{"kind", "station"}, {"speed", 2}}}},
            {{"type", "straight"},
             {"length", 30},
             {"pitch", 25},
             {"drive", {{"kind", "lift"}, {"speed", 3}}}},
            {{"type", "straight"}, {"length", 4}, {"drive", {{"kind", "lift"}, {"speed", 3}}}},
            {{"type", "straight"}, {"length", 20}, {"pitch", -40}},
            {{"type", "straight"}, {"length", 10}},
            {{"type", "curve"}, {"turn", 180}, {"radius", 12}, {"bank", 40}},
            {{"type", "straight"},
             {"length", 20},
             {"drive", {{"kind", "brake"}, {"speed", 3}}}}}}}}};
}

// Goes through the same two steps for tracks and machines. A bad description throws
// `DescriptionError` from either step, and a null report means that none is wanted.
std::vector<BakedClip> BakeJson(const json& document, TrackReport* report = nullptr) {
    return Bake(ReadDescription(document), report);
}

TEST(TrackBakerTest, EveryShippedDescriptionGivesExactlyTheCommittedClips) {
    const auto files = DescriptionFiles(platform::Paths::Scenes() / "tracks");
    // Without a minimum, an empty or misplaced directory would let the loop below pass without
    // checking anything.
    ASSERT_GE(files.size(), 17u) << "every ride that plays clips has its description";
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto clips = BakeFile(file);
        ASSERT_FALSE(clips.empty());
        const auto again = BakeFile(file);
        for (size_t i = 0; i < clips.size(); ++i) {
            EXPECT_EQ(clips[i].text, again[i].text) << "baking twice gives the same bytes";
            const auto committed = platform::Paths::Scenes() / "clips" / (clips[i].name + ".json");
            // Comparing inside `EXPECT_TRUE` keeps a failure readable: it prints the file's name
            // and not two complete clips.
            EXPECT_TRUE(ReadAll(committed) == clips[i].text)
                << committed << " differs from what its description gives: run dinopark_tracks";
        }
    }
}

// Looks at each shipped track twice: at the report's fine points for the simulated speed, and at
// the lead cart's keys for what is actually played.
TEST(TrackBakerTest, ShippedTracksStayWithinTheirSpeedsAndReturnToRestAtTheStation) {
    for (const auto& file : DescriptionFiles(platform::Paths::Scenes() / "tracks")) {
        const json document = json::parse(ReadAll(file));
        // Descriptions without a track have nothing to simulate, and the optional read further
        // down would be empty for them.
        if (!document.contains("track")) {
            continue;
        }
        SCOPED_TRACE(file.filename().string());
        const Description description = ReadDescription(document);
        const TrackDescription& track = *description.track;
        TrackReport report;
        const auto clips = BakeTrack(track, &report);
        // Starts at the second point because the first is the standstill in the station, which is
        // below the minimum speed by design.
        for (size_t i = 1; i < report.speed.size(); ++i) {
            ASSERT_LE(report.speed[i], track.maxSpeed + 1e-9) << report.distance[i] << " m";
            // The minimum applies only where the train coasts. Under a drive it may be slower, as
            // it has to be when leaving the station and when stopping there again.
            if (!report.driven[i]) {
                ASSERT_GE(report.speed[i], track.minSpeed) << report.distance[i] << " m";
            }
        }
        EXPECT_EQ(report.speed.front(), 0.0);
        EXPECT_NEAR(report.speed.back(), 0.0, 1e-9);
        EXPECT_GE(report.lapTime, 60.0) << "a ride lasts one to three minutes";
        EXPECT_LE(report.lapTime, 180.0);
        // What the carts play: no key-to-key step faster than the track allows,
        // and the lead starts and ends on the station's mark.
        const json lead = json::parse(clips.front().text);
        const json& keys = lead["position"];
        const glm::vec3 start(track.start[0], track.start[1], track.start[2]);
        EXPECT_LT(glm::length(KeyAt(keys, 0) - start), 0.002f);
        EXPECT_LT(glm::length(KeyAt(keys, keys.size() - 1) - start), 0.002f);
        for (size_t i = 1; i < keys.size(); ++i) {
            const float dt = keys[i][0].get<float>() - keys[i - 1][0].get<float>();
            // The straight line between two keys is never longer than the track between them, so
            // the speed it implies should not exceed the limit. The margin is small: for a limit
            // of 20 m/s it allows 20.21.
            ASSERT_LE(glm::length(KeyAt(keys, i) - KeyAt(keys, i - 1)) / dt,
                      track.maxSpeed * 1.01f + 0.01f)
                << "key " << i;
        }
    }
}

// Mass cancels out of the energy balance, leaving v² = v0² + 2·g·fall − 2·friction·g·way. Friction
// is charged on the distance travelled, whatever the slope. Without friction, a fall of 27 m from
// 3 m/s gives 9 + 530 = 539, or about 23 m/s, which is why the top speed has to be above 20.
TEST(TrackBakerTest, AFreeDropGainsTheSpeedItsHeightGivesLessFriction) {
    // Out of a level station at 3 m/s down a 45 degree drop: with no drag, at
    // every undriven point the train's energy is the station's plus what the
    // height lost gives, less the rolling friction over the way.
    for (double friction : {0.0, 0.02}) {
        SCOPED_TRACE(friction);
        json d = {{"track",
                   {{"clip", "Drop"},
                    {"start", {0, 40, 0}},
                    {"friction", friction},
                    {"drag", 0},
                    {"maxSpeed", 40},
                    {"segments",
                     {{{"type", "straight"},
                       {"length", 10},
                       {"drive", {{"kind", "station"}, {"speed", 3}}}},
                      {{"type", "straight"}, {"length", 40}, {"pitch", -45}},
                      {{"type", "straight"}, {"length", 20}, {"pitch", 0}},
                      {{"type", "curve"},
                       {"turn", 180},
                       {"radius", 10},
                       {"drive", {{"kind", "brake"}, {"speed", 3}}}}}}}}};
        TrackReport report;
        BakeJson(d, &report);
        size_t first = 0;
        // Looks one point ahead, so `first` stops on the last driven point, where the train still
        // has the station's speed of 3 m/s.
        while (report.driven[first + 1]) {
            ++first;
        }
        EXPECT_NEAR(report.speed[first], 3.0, 1e-9);
        size_t checked = 0;
        // The braked curve at the end is driven again and ends this loop; a description without a
        // later drive would run past the report.
        for (size_t i = first + 1; report.driven[i] == false; ++i, ++checked) {
            const double fall = report.height[first] - report.height[i];
            const double way = report.distance[i] - report.distance[first];
            // 9.0 is the station's speed squared. Squares are compared to keep the formula linear
            // in fall and way, with a tolerance of one percent.
            const double expected = 9.0 + 2 * 9.81 * fall - 2 * friction * 9.81 * way;
            ASSERT_NEAR(report.speed[i] * report.speed[i], expected, 0.01 * expected)
                << report.distance[i] << " m";
        }
        // Makes sure the loop really covered the drop and the level run, and did not end after a
        // handful of points.
        EXPECT_GT(checked, 500u);
        EXPECT_GT(report.topSpeed, 20.0) << "about 27 m of fall";
    }
}

// The description sets no spacing, so the 2.5 m checked here is the default. The first cart takes
// the clip's plain name and the second gets a 2 appended.
TEST(TrackBakerTest, CartsTrailTheLeadByTheirSpacingAlongTheTrack) {
    const auto clips = BakeJson(SmallCoaster());
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].name, "TestCart");
    EXPECT_EQ(clips[1].name, "TestCart2");
    const json lead = json::parse(clips[0].text), tail = json::parse(clips[1].text);
    EXPECT_EQ(lead["wrapMode"], "ClampForever");
    // Equal lengths keep the carts in step: both clips cover the same lap time, and the tail
    // differs only in where it is.
    EXPECT_EQ(lead["length"], tail["length"]);
    // On the level at the station and on the lift the chord is the spacing.
    for (size_t i : {0u, 20u}) {
        EXPECT_NEAR(glm::length(KeyAt(lead["position"], i) - KeyAt(tail["position"], i)), 2.5f,
                    0.05f)
            << "key " << i;
    }
}

// Degrees in (-180, 180].
float Signed(float degrees) {
    // Takes off the nearest whole number of turns, so a key written as 325 degrees is read as a
    // roll of -35 and its direction can be compared by sign.
    return std::remainder(degrees, 360.0f);
}

// The key whose position is nearest to `at`.
size_t NearestKey(const json& keys, glm::vec3 at) {
    // A tie keeps the earlier key, because only a strictly smaller distance replaces the best one.
    // An empty list also gives 0, so callers need at least one key.
    size_t best = 0;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (glm::distance(KeyAt(keys, i), at) < glm::distance(KeyAt(keys, best), at)) {
            best = i;
        }
    }
    return best;
}

// The roll that balances a turn is atan(v² / (r·g)): 100 / (12 · 9.81) is 0.85, or about 40
// degrees. The limit of 35 therefore decides the result, not the speed.
TEST(TrackBakerTest, APointsStretchPassesThroughItsPointsAndBanksForTheSpeedWithinItsLimit) {
    // Out of the station and, held at 10 m/s, round half a circle of 12 m
    // to the right given as points: 10 m/s on that circle asks for a 40°
    // roll, more than the stretch's limit of 35°.
    json points = json::array();
    // The circle's centre is at x 12, z 10, and the station ends at x 0, z 10, which is the angle
    // 0. The list starts at 30 degrees because the track already stands on that first point; a
    // point there would lie on top of it. At 30 degrees the point is about (1.6, 1, 16).
    for (int deg = 30; deg <= 180; deg += 30) {
        const double a = deg * 3.14159265358979 / 180.0;
        points.push_back({12 - 12 * std::cos(a), 1.0, 10 + 12 * std::sin(a)});
    }
    const json d = {
        {"track",
         {{"clip", "TestCart"},
          {"start", {0, 1, 0}},
          {"keyStep", 0.05},
          {"segments",
           {{{"type", "straight"}, {"length", 10}, {"drive", {{"kind", "station"}, {"speed", 2}}}},
            {{"type", "points"},
             {"bank", 35},
             {"points", points},
             {"drive", {{"kind", "launch"}, {"speed", 10}, {"accel", 30}}}}}}}}};
    const json lead = json::parse(BakeJson(d).front().text);
    const json& position = lead["position"];
    const json& rotation = lead["rotation"];
    for (const auto& p : points) {
        const glm::vec3 at{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        // At 10 m/s a key step of 0.05 s puts keys 0.5 m apart, so even on an exact path the
        // nearest key can be 0.25 m from a point.
        EXPECT_LT(glm::distance(KeyAt(position, NearestKey(position, at)), at), 0.3f) << p.dump();
    }
    // Half way round, on the circle's far side: rolled as far as allowed,
    // the way a banked curve to the right rolls.
    const size_t middle = NearestKey(position, {12, 1, 22});
    EXPECT_NEAR(Signed(KeyAt(rotation, middle).z), -35.0f, 0.5f);
    // The sign is checked against a turn built in the other way, from a `curve` segment with its
    // own bank, so that the two kinds of segment cannot lean to opposite sides.
    const json curve = json::parse(BakeJson(SmallCoaster()).front().text);
    float curveRoll = 0.0f;  // the most-rolled key of its banked turn to the right
    for (size_t i = 0; i < curve["rotation"].size(); ++i) {
        const float roll = Signed(KeyAt(curve["rotation"], i).z);
        // Compares sizes but keeps the signed value, since the direction of the roll is what the
        // next check is about.
        curveRoll = std::abs(roll) > std::abs(curveRoll) ? roll : curveRoll;
    }
    EXPECT_LT(curveRoll, -10.0f) << "both turn to the right and lower that side";
    float most = 0.0f;
    for (size_t i = 0; i < rotation.size(); ++i) {
        most = std::max(most, std::abs(Signed(KeyAt(rotation, i).z)));
    }
    EXPECT_LE(most, 35.01f) << "never past the limit";
    // Key 10 is at 0.5 s. At no more than 2 m/s the cart has gone 1 m at most and is still well
    // inside the 10 m station.
    EXPECT_EQ(Signed(KeyAt(rotation, 10).z), 0.0f) << "level in the station";
}

// Each case breaks a fresh copy of the small coaster in one way and looks for a piece of the
// message, so the wording around that piece can change freely. An exception of another type is not
// caught here and fails the test.
TEST(TrackBakerTest, ADescriptionThatCannotBeBakedSaysWhereAndWhy) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        const char* message;
    };
    // The first two cases follow from energy. At the lift's 3 m/s the train can coast up only
    // about 0.46 m, far less than the new slope climbs. The drop of nearly 13 m would bring it to
    // around 16 m/s before losses, twice the lowered maximum of 8.
    const Case cases[] = {
        {"a free climb out of the lift", [](json& d) { d["track"]["segments"][3]["pitch"] = 30; },
         "track.segments[3]: the train stalls"},
        {"a top speed the drop exceeds", [](json& d) { d["track"]["maxSpeed"] = 8; },
         "above maxSpeed 8.00"},
        {"a station with no drive", [](json& d) { d["track"]["segments"][0].erase("drive"); },
         "track.segments[0]: the first segment is the station and needs a drive"},
        {"a misspelt key", [](json& d) { d["track"]["segments"][3]["ptich"] = 3; },
         "track.segments[3].ptich: unknown key"},
        {"an unknown shape", [](json& d) { d["track"]["segments"][4]["type"] = "corkscrew"; },
         "track.segments[4].type: expected"},
        {"points on top of one another",
         [](json& d) {
             // The two points are 0.2 m apart, which is below the minimum named in the message.
             d["track"]["segments"][4] = {{"type", "points"},
                                          {"points", {{0, 20, 30}, {0, 20, 30.2}}}};
         },
         "track.segments[4]: points[1] is less than 0.5 m from the point before it"},
        {"a part that turns too far between keys",
         [](json& d) {
             // Replaces the whole document with a machine. At 400 degrees per second and a key
             // every 0.5 s, the part would turn 200 degrees between two keys, more than half a
             // turn, so the keys could no longer tell which way it went.
             d = {
                 {"machine",
                  {{"clips",
                    {{{"name", "Spinner"},
                      {"keyStep", 0.5},
                      {"rotations",
                       {{{"axis", {0, 1, 0}},
                         {"phases", {{{"duration", 2}, {"rate", 400}}, {{"duration", 5}}}}}}}}}}}}};
         },
         "Spinner: the part turns"},
        // Work without end: every list and the lap's length are bounded.
        {"a track far longer than any ride",
         [](json& d) {
             json straight = {{"type", "straight"}, {"length", 2000}};
             // Inserted after index 0, because the station has to stay first or another error
             // would be reported. Eleven pieces of 2000 m add 22 km while the list itself stays
             // short.
             for (int i = 0; i < 11; ++i) {
                 d["track"]["segments"].insert(d["track"]["segments"].begin() + 1, straight);
             }
         },
         "track.segments: the track runs"},
        {"more segments than a list holds",
         [](json& d) {
             json straight = {{"type", "straight"}, {"length", 1}};
             // The added pieces alone exceed 1024 entries but are only 1 m long each, so it is the
             // list's size that is refused.
             for (int i = 0; i < 1025; ++i) {
                 d["track"]["segments"].push_back(straight);
             }
         },
         "a list holds at most 1024 entries"},
        {"points far apart",
         [](json& d) {
             // Three points are a short list, but each gap between them is about 25 km, so the
             // length of the track has to be checked apart from the number of entries.
             d["track"]["segments"][4] = {
                 {"type", "points"},
                 {"points", {{9000, 20, 9000}, {-9000, 20, -9000}, {9000, 20, 9000}}}};
         },
         "the track runs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json d = SmallCoaster();
        c.edit(d);
        try {
            BakeJson(d);
            // Reached only when baking did not throw, which is itself the failure.
            ADD_FAILURE() << "baked";
        } catch (const DescriptionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Keys come every 0.5 s, so key i is at i/2 seconds. Both lists of phases add up to 10 s: 2 + 8
// for the position and 2 + 2 + 2 + 4 for the rotation. A phase that names no position or rate
// keeps the one it has.
TEST(TrackBakerTest, MachinePhasesRampRatesEaseAnglesAndComeToRestOnAWholeTurn) {
    const json d = {
        {"machine",
         {{"clips",
           {{{"name", "Spinner"},
             {"keyStep", 0.5},
             {"origin", {0, 2, 0}},
             {"position", {{{"duration", 2}, {"position", {0, 6, 0}}}, {{"duration", 8}}}},
             {"rotations",
              {{{"axis", {0, 1, 0}},
                {"phases",
                 {{{"duration", 2}, {"rate", 90}},
                  {{"duration", 2}},
                  {{"duration", 2}, {"rate", 0}},
                  {{"duration", 4}, {"rest", true}}}}}}}}}}}}};
    const auto clips = BakeJson(d);
    ASSERT_EQ(clips.size(), 1u);
    const json clip = json::parse(clips[0].text);
    EXPECT_EQ(clip["length"], 10.0);
    EXPECT_EQ(clip["wrapMode"], "Once");
    const json& position = clip["position"];
    EXPECT_EQ(position[0], json({0.0, 0.0, 2.0, 0.0}));
    // The phase's position is where the part ends up, not an offset from the origin: it goes from
    // height 2 to 6 and passes 4 half way through, where adding the origin would have ended at 8.
    EXPECT_EQ(position[2], json({1.0, 0.0, 4.0, 0.0})) << "half way up, eased";
    EXPECT_EQ(position[4], json({2.0, 0.0, 6.0, 0.0}));
    const json& rotation = clip["rotation"];
    // 90 deg/s reached in 2 s turns 90 deg; 2 s at 90 deg/s another 180; the
    // ramp down 90 more: 360, then at rest.
    EXPECT_EQ(rotation[2], json({1.0, 0.0, 22.5, 0.0}));
    EXPECT_EQ(rotation[4], json({2.0, 0.0, 90.0, 0.0}));
    EXPECT_EQ(rotation[8], json({4.0, 0.0, 270.0, 0.0}));
    // The full 360 degrees are written as 0, the same pose, and the resting phase adds no further
    // turn.
    EXPECT_EQ(rotation[20], json({10.0, 0.0, 0.0, 0.0}));
}

}  // namespace

namespace {

// Opening a pipe for reading waits until something opens it for writing, and nothing does here.
// The kind of file therefore has to be checked before it is opened; with the steps the other way
// round, this test would hang and not fail.
TEST(TrackBakerTest, ADescriptionThatIsNoFileIsRefusedWithoutWaiting) {
    testutil::TempDir dir;
    const auto pipe = dir / "Pipe.json";
    // `mkfifo` returns 0 on success. Without the pipe, the refusal below would be about a missing
    // file and prove nothing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    try {
        tracks::BakeFile(pipe);
        ADD_FAILURE() << "baked";
    } catch (const tracks::DescriptionError& e) {
        EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos)
            << e.what();
    }
}

}  // namespace
