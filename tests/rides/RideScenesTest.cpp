// Every ride scene, ridden as a player would: it loads without a problem,
// waits until its board's start button is pressed, carries the rider along
// its path without a jump, plays its music for the ride's length, never
// leaves by itself, and its board still rides again and leaves for the menu;
// in VR the board keeps out of the view while the ride runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UIRect.h"
#include "platform/vr_runtime/VRInput.h"
#include "rides/RideControll.h"
#include "rides/RideTable.h"
#include "rides/RideWorld.h"
#include "vr/VR_Button.h"

using namespace platform;
using ridetest::kRides;
using ridetest::Ride;
using ridetest::RideWorld;

namespace {

// Runs each test once per entry of the ride table. A test calls Open first, because the helpers
// look objects up by paths under the seat of the loaded scene.
class RideScenesTest : public ::testing::TestWithParam<Ride> {
  protected:
    RideWorld world;

    void Open(int vrMode) {
        // Both mode keys are written before the scene is loaded, so that its scripts start up with
        // them in place. Mode 0 is ridden through Player3D and mode 1 through PlayerVR.
        PreferenceStore::Current().SetInt("PrefVRMode", vrMode);
        PreferenceStore::Current().SetInt("VRMode", vrMode);
        SceneManager::Load(GetParam().scene);
        world.Step();
        ASSERT_EQ(SceneManager::ActiveName(), GetParam().scene) << world.LogText();
    }
    std::string Seat() const { return GetParam().seat; }
    // Turns the VR head (its pose is taken in the seat's frame) to look at `target`.
    void LookAt(const SceneObject& target) const {
        const SceneObject& seat = RideWorld::Object(Seat());
        const SceneObject& head = RideWorld::Object(Seat() + "/PlayerVR/Head");
        // The direction is turned into the seat's frame because the head pose is relative to it.
        // Pitch is positive downwards and yaw is zero along +z: a target one metre ahead and one
        // below gives asin(0.707), a pitch of 45 degrees, and yaw 0. The target must not be at the
        // head's own position, as the length divides.
        const glm::vec3 to = glm::inverse(seat.Rotation()) * (target.Position() - head.Position());
        VRInput::SetHeadPose({glm::degrees(std::asin(-to.y / glm::length(to))),
                              glm::degrees(std::atan2(to.x, to.z)), 0.0f});
    }
    std::string Button(const char* name) const { return Seat() + "/Board/" + name; }
    // The tap goes straight to the named object, wherever the board is and whether or not its
    // collider is enabled.
    void Tap(const char* name) { Pointer::Touch().Tap(&RideWorld::Object(Button(name))); }
    glm::vec3 Eyes() const { return RideWorld::Object(Seat() + "/Player3D/FPSCamera").Position(); }
    // Metres above the ground (y = 0) of the board's lowest corner.
    float BoardBottom() const {
        const SceneObject& board = RideWorld::Object(Seat() + "/Board");
        const glm::vec2 half = board.GetComponent<UIRect>()->Size() * 0.5f;
        // Which corner is lowest depends on how the board is tilted, so all four are taken to
        // world space: this one first, the other three in the loop.
        float lowest = board.TransformPoint(glm::vec3(-half, 0.0f)).y;
        for (const glm::vec2 corner : {glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
            lowest = std::min(lowest, board.TransformPoint(glm::vec3(corner * half, 0.0f)).y);
        }
        return lowest;
    }
    // Trace time of the first event `event` on `path`, or -1.
    double TimeOf(const std::string& event, const std::string& path) const {
        for (const auto& e : world.trace.Events()) {
            // The default of an empty string lets events that carry no path field be passed over
            // instead of throwing.
            if (e.name == event && e.fields.value("path", "") == path) {
                return e.time;
            }
        }
        return -1;
    }
};

TEST_P(RideScenesTest, StartsFromItsBoardCarriesTheRiderForItsMusicAndWaitsForTheBoard) {
    Open(0);
    for (const auto& line : world.log.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    const glm::vec3 station = Eyes();
    // Three seconds at sixty steps a second, with neither movement nor music, show that nothing
    // starts by itself.
    world.Step(180);
    EXPECT_LT(glm::length(Eyes() - station), 1e-4f) << "the ride waits for its start";
    EXPECT_EQ(world.Count("audio.play", "path", Seat() + "/Music"), 0);

    Tap("StartButton");
    // Read before any further step, so the ride's length and the music's start are both measured
    // from the tap.
    const double started = world.Now();
    auto& control = *SceneObject::FindFirstOfType<RideControll>();
    EXPECT_TRUE(control.locked);
    const float length = control.time;
    EXPECT_GE(length, 60.0f) << "a ride lasts one to three minutes";
    EXPECT_LE(length, 180.0f);

    // The farthest the rider may move in one frame. A top speed of 30 would allow 0.5 per step.
    const float step = GetParam().topSpeed / 60.0f;
    glm::vec3 last = Eyes();
    float farthest = 0.0f, largestStep = 0.0f, lowestBoard = BoardBottom();
    // The extra four seconds take the loop past the music's stop and the end of the movement.
    while (world.Now() < started + length + 4.0) {
        world.Step();
        lowestBoard = std::min(lowestBoard, BoardBottom());
        const glm::vec3 now = Eyes();
        largestStep = std::max(largestStep, glm::length(now - last));
        // An assertion rather than an expectation, so the first jump ends the test instead of
        // being reported again on later frames.
        ASSERT_LE(glm::length(now - last), step + 1e-3f)
            << "the rider jumps at " << world.Now() - started << " s into the ride";
        farthest = std::max(farthest, glm::length(now - station));
        last = now;
    }
    EXPECT_GT(farthest, 4.0f) << "the ride carries the rider along its path";
    EXPECT_GT(lowestBoard, GetParam().floor) << "the rider's board never dips into the ground";
    int cues = 0;
    for (const auto& e : world.trace.Named("animator.trigger")) {
        const std::string path = e.fields["path"];
        // Adds one for a trigger under /Dinosaurs/ other than the start-up Idle. Searching
        // backwards from position 0 can only match at the very start, which makes rfind a prefix
        // test.
        cues += path.rfind("/Dinosaurs/", 0) == 0 && e.fields["trigger"] != "Idle";
    }
    EXPECT_EQ(cues, GetParam().dinosaurCues) << "each marker along the way wakes a dinosaur";
    for (const std::string& line : GetParam().along) {
        // Each entry is an event name, a space and an object path. Only the first space splits it,
        // so the path itself may contain spaces.
        const size_t space = line.find(' ');
        EXPECT_GE(world.Count(line.substr(0, space), "path", line.substr(space + 1)), 1) << line;
    }
    // Guards the jump check above: a table speed set more than ten times too high would let real
    // jumps through, so some frame must move more than a tenth of the limit.
    EXPECT_GT(largestStep, step * 0.1f) << "the top speed of the table is near what it does";

    // If the music never played, the time is -1 and the comparison with the start fails.
    const double music = TimeOf("audio.play", Seat() + "/Music");
    const double musicEnd = TimeOf("audio.stop", Seat() + "/Music");
    EXPECT_NEAR(music - started, 0.0, 0.05) << "the music starts with the ride";
    EXPECT_NEAR(musicEnd - music, length, 0.1) << "and plays for the ride's length";

    // The ride is over; the rider stays, and the board still works.
    EXPECT_EQ(SceneManager::ActiveName(), GetParam().scene);
    EXPECT_LT(glm::length(Eyes() - last), 1e-3f) << "the ride has come to rest";
    // Counted just before the tap, so that exactly one more load proves the restart; the scene's
    // name alone would be the same either way.
    const int loads = world.Count("scene.load", "scene", GetParam().scene);
    Tap("RestartButton");
    world.Step(4);
    EXPECT_EQ(world.Count("scene.load", "scene", GetParam().scene), loads + 1);
    EXPECT_EQ(SceneManager::ActiveName(), GetParam().scene);
    EXPECT_FALSE(SceneObject::FindFirstOfType<RideControll>()->locked) << "ready to ride again";
    // Read after the reload: the count is kept in the preference store, not in the scene, so
    // riding again does not lose it.
    EXPECT_EQ(PreferenceStore::Current().GetInt("FinishedAttractions"), 1)
        << "the ride seen to its end counts for the rating prompt";
    Tap("MenuButton");
    world.Step(4);
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
}

TEST_P(RideScenesTest, InVRTheGazeRestingOnStartStartsTheRide) {
    Open(1);
    world.Step(10);
    EXPECT_TRUE(RideWorld::Object(Seat() + "/PlayerVR").ActiveSelf());
    EXPECT_FALSE(RideWorld::Object(Seat() + "/Player3D").ActiveSelf());
    VRInput::SetGazeTarget(&RideWorld::Object(Button("StartButton")));
    // Together with the 15 steps below this brackets the dwell time: after 50 steps, about 0.83 s,
    // the ride has not started, and after 65, about 1.08 s, it has.
    world.Step(50);
    EXPECT_FALSE(SceneObject::FindFirstOfType<RideControll>()->locked) << "still dwelling";
    world.Step(15);
    EXPECT_TRUE(SceneObject::FindFirstOfType<RideControll>()->locked);
    // The gaze target is set through a static call and not through the fixture's world, so it is
    // cleared before the next test.
    VRInput::SetGazeTarget(nullptr);
}

// Where the board is in the VR eye's view: its middle in view, or all of it
// below the view (its top edge below the bottom of the view).
struct BoardInView {
    bool middle = false;
    // This and the next flag start true and can only be cleared, by any sampled point that breaks
    // the condition.
    bool whole = true;
    bool below = true;
};

BoardInView SeenBy(const Camera& eye, const SceneObject& board) {
    const glm::vec2 half = board.GetComponent<UIRect>()->Size() * 0.5f;
    const glm::mat4 viewProjection = eye.ProjectionMatrix(640.0f / 720.0f) * eye.ViewMatrix();
    // Takes a point in units of half the board's size, so (0, 0) is the middle and (1, 1) a top
    // corner, and returns it before the division by w.
    auto clip = [&](glm::vec2 at) {
        return viewProjection * glm::vec4(board.TransformPoint(glm::vec3(at * half, 0.0f)), 1.0f);
    };
    BoardInView seen;
    const glm::vec4 middle = clip({0.0f, 0.0f});
    // A positive w means the point is in front of the eye. Without that check, dividing by a
    // negative w could mirror a point behind the eye into the view.
    seen.middle = middle.w > 0.0f && std::abs(middle.x / middle.w) <= 1.0f &&
                  std::abs(middle.y / middle.w) <= 1.0f;
    for (const float x : {-1.0f, 0.0f, 1.0f}) {
        const glm::vec4 top = clip({x, 1.0f});
        // The top edge is sampled at both ends and the middle. A point behind the eye also counts
        // as out of view; otherwise it must be lower than -1, the bottom of the view.
        seen.below = seen.below && (top.w <= 0.0f || top.y / top.w < -1.0f);
        for (const float y : {-1.0f, 1.0f}) {
            const glm::vec4 corner = clip({x, y});
            seen.whole = seen.whole && corner.w > 0.0f && std::abs(corner.x / corner.w) <= 1.0f &&
                         std::abs(corner.y / corner.w) <= 1.0f;
        }
    }
    return seen;
}

TEST_P(RideScenesTest, InVRTheBoardIsOutOfTheViewWhileRidingAndBackOnALookDownAndAtTheEnd) {
    Open(1);
    world.Step(10);
    SceneObject& board = RideWorld::Object(Seat() + "/Board");
    SceneObject& head = RideWorld::Object(Seat() + "/PlayerVR/Head");
    const Camera& eye = *head.GetComponent<Camera>();
    // Kept before the ride starts, as the place the board must return to both on a look down and
    // at the end.
    const glm::vec3 rest = board.LocalPosition();
    EXPECT_TRUE(SeenBy(eye, board).middle) << "before the ride the board is in view";
    LookAt(board);
    world.Step(2);
    EXPECT_TRUE(SeenBy(eye, board).whole) << "looked at, the board is in view from end to end";
    // The head goes back to level, because the checks during the ride depend on the rider looking
    // ahead.
    VRInput::SetHeadPose({0.0f, 0.0f, 0.0f});
    world.Step(2);
    VRInput::SetGazeTarget(&RideWorld::Object(Button("StartButton")));
    // Long enough for the dwell, which ends somewhere between 50 and 65 steps.
    world.Step(65);
    VRInput::SetGazeTarget(nullptr);
    auto& control = *SceneObject::FindFirstOfType<RideControll>();
    ASSERT_TRUE(control.locked);
    // Up to about a quarter of a second after the real start, since the dwell ended during the
    // steps above. The closing loop waits one second extra, which more than covers it.
    const double started = world.Now();

    world.Step(60);
    EXPECT_TRUE(SeenBy(eye, board).below) << "riding, the board is below the view";
    EXPECT_NE(Pointer::Gaze().Hovered(), &RideWorld::Object(Button("MenuButton")));
    EXPECT_FALSE(RideWorld::Get<BoxCollider>(Button("MenuButton")).Enabled())
        << "a folded board takes no gaze";

    // Positive pitch looks down, here by 40 degrees.
    VRInput::SetHeadPose({40.0f, 0.0f, 0.0f});
    world.Step(40);
    EXPECT_LT(glm::length(board.LocalPosition() - rest), 1e-5f) << "looking down brings it back";
    // The gaze onto the menu button, which starts its dwell.
    SceneObject& menu = RideWorld::Object(Button("MenuButton"));
    // Aimed only now that the board is back at rest, since the pose is computed from where the
    // button is at this moment.
    LookAt(menu);
    // Half a second is enough for the gaze to hover and begin loading, but shorter than the dwell,
    // so the menu must not open yet.
    world.Step(30);
    EXPECT_EQ(Pointer::Gaze().Hovered(), &menu) << "the gaze finds the button it looks at";
    EXPECT_TRUE(RideWorld::Get<VR_Button>(Button("MenuButton")).isLoadStarted);
    VRInput::SetHeadPose({0.0f, 0.0f, 0.0f});
    world.Step(40);
    EXPECT_TRUE(SeenBy(eye, board).below) << "looking up at the ride folds it again";
    EXPECT_EQ(SceneManager::ActiveName(), GetParam().scene) << "the dwell ended unfired";

    while (world.Now() < started + control.time + 1.0) {
        world.Step();
    }
    EXPECT_LT(glm::length(board.LocalPosition() - rest), 1e-5f) << "back when the ride stops";
    EXPECT_TRUE(SeenBy(eye, board).middle);
    EXPECT_TRUE(RideWorld::Get<BoxCollider>(Button("MenuButton")).Enabled());
}

// In 3D the board shrinks to the view's bottom right edge while the ride runs,
// a tap there brings it back for a while, and "Ride again" is no button
// until the ride has started.
TEST_P(RideScenesTest, In3DTheBoardShrinksToTheEdgeWhileRidingAndATapBringsItBack) {
    Open(0);
    world.Step(10);
    SceneObject& board = RideWorld::Object(Seat() + "/Board");
    const Camera& eye = *RideWorld::Object(Seat() + "/Player3D/FPSCamera").GetComponent<Camera>();
    const glm::vec3 rest = board.LocalPosition();
    const glm::vec3 restScale = board.LocalScale();
    auto& again = RideWorld::Get<VR_Button>(Button("RestartButton"));
    EXPECT_FALSE(again.interactable) << "nothing to ride again yet";
    // The dead button must leave this count unchanged, which also means the scene, and with it the
    // references taken above, stays in place.
    const int loads = world.Count("scene.load", "scene", GetParam().scene);
    Tap("RestartButton");
    world.Step(4);
    EXPECT_EQ(world.Count("scene.load", "scene", GetParam().scene), loads) << "a dead button";

    Tap("StartButton");
    world.Step(60);
    EXPECT_TRUE(again.interactable) << "the ride has run: it may be ridden again";
    EXPECT_LT(board.LocalScale().x, restScale.x * 0.5f) << "riding, the board is small";
    const glm::mat4 vp = eye.ProjectionMatrix(16.0f / 9.0f) * eye.ViewMatrix();
    const glm::vec4 at = vp * glm::vec4(board.Position(), 1.0f);
    // Must hold before the divisions by w below, which place the board's middle between 0.5 and 1
    // across and between -1 and -0.5 up: the bottom right corner of the view.
    ASSERT_GT(at.w, 0.0f);
    EXPECT_GT(at.x / at.w, 0.5f) << "at the right edge";
    EXPECT_LT(at.y / at.w, -0.5f) << "at the bottom";
    EXPECT_LT(at.x / at.w, 1.0f);
    EXPECT_GT(at.y / at.w, -1.0f);
    EXPECT_FALSE(RideWorld::Get<BoxCollider>(Button("MenuButton")).Enabled());

    // Aimed at the menu button on purpose: while the board is folded the same tap unfolds it and
    // does not leave for the menu.
    Tap("MenuButton");
    world.Step(40);
    EXPECT_EQ(SceneManager::ActiveName(), GetParam().scene) << "the tap only brings it back";
    EXPECT_LT(glm::length(board.LocalPosition() - rest), 1e-4f);
    EXPECT_TRUE(RideWorld::Get<BoxCollider>(Button("MenuButton")).Enabled());
    // Nine seconds without another tap, by which time the unfolded board must have shrunk again.
    world.Step(60 * 9);
    EXPECT_LT(board.LocalScale().x, restScale.x * 0.5f) << "and it folds again while riding";
}

// The scene's name becomes part of the test's name, so in the table it must be unique and made
// only of letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EveryRide, RideScenesTest, ::testing::ValuesIn(kRides),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
