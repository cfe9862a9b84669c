/*
 * Tries the ride scripts one at a time in small scenes built from JSON and judges them by
 * component fields, the event trace and the log. In the contact tests a kinematic body waits at y
 * -100, is moved into a volume at y 0 for a few frames and then sent back. The remaining tests tap
 * a button, let time run or step the world. Sound tests compare trace times, so clip lengths and
 * the sixtieth-of-a-second frame decide their numbers and tolerances.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Pointer.h"
#include "rides/Collisions.h"
#include "rides/RideAudioPlayer.h"
#include "rides/RideControll.h"
#include "rides/RideWorld.h"

using namespace platform;
using ridetest::json;
using ridetest::RideWorld;

namespace {

json Sound(const std::string& name, const std::string& clip, const json& extra = {}) {
    json source = {{"type", "AudioSource"}, {"clip", clip}};
    // An extra left out arrives as null, and update throws on anything but an object. Keys given
    // in extra replace those set above.
    if (!extra.is_null()) {
        source.update(extra);
    }
    return {{"name", name}, {"components", {source}}};
}

// Kinematic and without gravity, so it stays exactly where a test puts it. The trigger flag
// decides the kind of contact: the crash and cloth tests pass false here and for the wall to get a
// collision.
json Body(const std::string& name, bool trigger, const json& scripts = json::array()) {
    json components = {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                       {{"type", "BoxCollider"}, {"isTrigger", trigger}}};
    for (const auto& s : scripts) {
        components.push_back(s);
    }
    return {{"name", name}, {"position", {0, -100, 0}}, {"components", components}};
}

// Has no Rigidbody of its own; the tests always bring a Body to it, which carries one.
json Volume(const std::string& name, float x, const json& scripts, bool trigger = true) {
    json components = {{{"type", "BoxCollider"}, {"isTrigger", trigger}, {"size", {2, 2, 2}}}};
    for (const auto& s : scripts) {
        components.push_back(s);
    }
    return {{"name", name}, {"position", {x, 0, 0}}, {"components", components}};
}

// Puts `mover` inside the volume at `path` for `frames` frames, then away.
void Visit(RideWorld& world, const std::string& mover, const std::string& path, int frames = 3) {
    // The three steps after leaving let the contact end, so that visiting the same volume again is
    // a new contact. A default visit takes six frames, 0.1 s.
    world.Object(mover).SetPosition(world.Object(path).Position());
    world.Step(frames);
    world.Object(mover).SetPosition({0, -100, 0});
    world.Step(3);
}

std::vector<double> PlayTimes(const RideWorld& world, const std::string& path) {
    std::vector<double> out;
    for (const auto& e : world.trace.Named("audio.play")) {
        if (e.fields["path"] == path) {
            out.push_back(e.time);
        }
    }
    return out;
}

// --- starting a ride --------------------------------------------------------

json RideScene(const json& anim) {
    // Music starts inactive with playOnEnable set, so activating the object is what makes it
    // sound. Start reaches the ride only through its EventToInvoke entry, which calls StartRide on
    // /Ride.
    return json::array(
        {{{"name", "Ride"},
          {"components", {{{"type", "RideControll"}, {"Anim", "/Car"}, {"Muza", "/Music"}}}}},
         {{"name", "Car"}, {"components", anim}},
         {{"name", "Music"},
          {"active", false},
          {"components",
           {{{"type", "AudioSource"}, {"clip", "SteelCoasterMusic"}, {"playOnEnable", true}}}}},
         {{"name", "Start"},
          {"components",
           {{{"type", "BoxCollider"}},
            {{"type", "VR_InteractiveItem"},
             {"EventToInvoke", {{{"target", "/Ride"}, {"method", "StartRide"}}}}}}}}});
}

TEST(RideControllTest, TheStartButtonStartsTheRideOnceAndTheMusicLastsAsLongAsIt) {
    struct Case {
        const char* name;
        json anim;
        const char* started;  // trace event that shows the ride started
        float length;
    };
    // The ride's length comes from whatever animates the car: 0.6 s from the clip, or 2.5 s from
    // the animator's default state. Automatic playing and the animator are switched off, so
    // nothing is traced before the tap.
    const Case cases[] = {
        {"clip",
         {{{"type", "ClipPlayer"}, {"clip", "CarLightsOn"}, {"playAutomatically", false}}},
         "clip.play",
         0.6f},
        {"animator",
         {{{"type", "Animator"}, {"controller", "SteelCoasterDinosaur"}, {"enabled", false}}},
         "animator.state",
         2.5f},  // the length of its default state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideWorld world;
        world.Load(RideScene(c.anim));
        EXPECT_EQ(world.Count(c.started, "path", "/Car"), 0);
        Pointer::Touch().Tap(&world.Object("/Start"));
        world.Step();
        // A second tap while the ride is locked must change nothing: the start event and the music
        // are still counted once below.
        Pointer::Touch().Tap(&world.Object("/Start"));
        world.Step();
        auto& ride = world.Get<RideControll>("/Ride");
        EXPECT_TRUE(ride.locked);
        EXPECT_FLOAT_EQ(ride.time, c.length);
        EXPECT_EQ(world.Count(c.started, "path", "/Car"), 1);
        EXPECT_EQ(world.Count("audio.play", "path", "/Music"), 1) << "the music plays once";
        // Brackets the end of the music. For the 2.5 s ride it must still exist 2.4 s from here
        // and be gone at 2.6 s, which leaves room for the two frames already spent since the tap.
        world.RunUntil(world.Now() + c.length - 0.1);
        EXPECT_NE(SceneObject::FindByPath("/Music"), nullptr);
        world.RunUntil(world.Now() + 0.2);
        EXPECT_EQ(SceneObject::FindByPath("/Music"), nullptr) << "gone with the ride's end";
    }
}

TEST(RideControllTest, ARideWithoutAnimationOrMusicStartsQuietly) {
    RideWorld world;
    world.Load({{{"name", "Ride"}, {"components", {{{"type", "RideControll"}}}}}});
    // Called directly, as this scene has no button. With neither Anim nor Muza set, the ride still
    // locks and logs nothing.
    world.Get<RideControll>("/Ride").StartRide();
    world.Step();
    EXPECT_TRUE(world.Get<RideControll>("/Ride").locked);
    EXPECT_TRUE(world.log.Lines().empty());
}

// --- timed and contact sounds ----------------------------------------------

TEST(RideAudioPlayerTest, PlaysOnceInTheFirstFrameAtLeastItsDelayAfterStartUp) {
    for (float delay : {0.0f, 12.0f}) {
        SCOPED_TRACE(delay);
        RideWorld world;
        world.Load({{{"name", "Voice"},
                     {"components",
                      {{{"type", "AudioSource"}, {"clip", "Beep"}},
                       {{"type", "RideAudioPlayer"}, {"delayTime", delay}}}}}});
        const double started = world.Get<RideAudioPlayer>("/Voice").startTime;
        // Runs well past the longer delay of 12 s, so a second play would show up in the count.
        world.RunUntil(20.0);
        const auto plays = PlayTimes(world, "/Voice");
        ASSERT_EQ(plays.size(), 1u);
        // The play must fall within one frame after the delay: for 12 s, between 12 and about
        // 12.017 s after startTime. The small allowance below is for rounding.
        EXPECT_GE(plays[0] - started, delay - 1e-4);
        EXPECT_LT(plays[0] - started, delay + 1.0 / 60);
        EXPECT_TRUE(world.Get<RideAudioPlayer>("/Voice").audioPlayed);
    }
}

// A car with crash and beep sounds that drives into a wall for `seconds`.
struct CrashWorld : RideWorld {
    explicit CrashWorld(const json& script, double seconds) {
        // The two sounds are children of the car, which gives them the paths /Car/Crash and
        // /Car/Beep that the script is told to use.
        json car = Body("Car", false, json::array({script}));
        car["children"] = {Sound("Crash", "Crash"), Sound("Beep", "Beep")};
        Load({car, Volume("Wall", 0, json::array(), false)});
        // RunUntil takes a time on the world's clock, not a duration, so contact lasts from 1 s to
        // 1 s plus the given seconds.
        RunUntil(1.0);
        Object("/Car").SetPosition({0, 0, 0});
        RunUntil(1.0 + seconds);
        Object("/Car").SetPosition({0, -100, 0});
        // Two more seconds after the car has left, so that beeps going on after the contact would
        // be recorded too.
        RunUntil(1.0 + seconds + 2.0);
    }
    double EnterTime() const { return trace.Named("physics.collision").at(0).time; }
};

TEST(CollisionsTest, ACrashOnceThenBeepsFromPointEightSecondsEachTimeTheBeepEnds) {
    CrashWorld world({{"type", "Collisions"}, {"crash", "/Car/Crash"}, {"beep", "/Car/Beep"}}, 3.0);
    const auto crashes = PlayTimes(world, "/Car/Crash");
    ASSERT_EQ(crashes.size(), 1u);
    // Exactly equal, not just near: the crash sounds at the very time of the collision event.
    EXPECT_DOUBLE_EQ(crashes[0], world.EnterTime());
    const auto beeps = PlayTimes(world, "/Car/Beep");
    ASSERT_FALSE(beeps.empty());
    // The crash is timed at its physics step, a little before its frame.
    EXPECT_GE(beeps[0] - crashes[0], 0.8 - 1e-6);
    EXPECT_LT(beeps[0] - crashes[0], 0.8 + 2.0 / 60);
    for (size_t i = 1; i < beeps.size(); ++i) {
        // Beep is 0.6 s long: the next one starts on the frame after it ends.
        EXPECT_NEAR(beeps[i] - beeps[i - 1], 0.6, 1.5 / 60);
    }
    // Beeps fall at about 0.8, 1.4, 2.0 and 2.6 s; the fifth would come at 3.2 s, after the car
    // has left the wall.
    EXPECT_EQ(beeps.size(), 4u) << "0.8 s, then every 0.6 s while the 3 s contact lasts";
    // Leaving the wall clears the flag.
    EXPECT_FALSE(world.Get<Collisions>("/Car").collided);
}

TEST(ClothTest, RustlesOnACollisionUnlessItStillSounds) {
    RideWorld world;
    json car = Body("Car", false, {{{"type", "Cloth"}, {"cloth", "/Car/Rustle"}}});
    car["children"] = {Sound("Rustle", "Cloth")};  // 1.1 s
    world.Load({car, Volume("Wall", 0, json::array(), false)});
    // The second visit begins about 0.1 s after the first, while the rustle still sounds, so it
    // adds no play. The third comes after it has ended, giving two plays for three contacts.
    Visit(world, "/Car", "/Wall");
    Visit(world, "/Car", "/Wall");  // within the rustle's 1.1 s
    world.RunUntil(world.Now() + 1.2);
    Visit(world, "/Car", "/Wall");
    EXPECT_EQ(PlayTimes(world, "/Car/Rustle").size(), 2u);
}

TEST(StepsTest, SoundsAgainOnEveryContact) {
    RideWorld world;
    world.Load(
        {Body("Foot", true),
         Volume("Plank", 0, {{{"type", "AudioSource"}, {"clip", "Step"}}, {{"type", "Steps"}}})});
    // The same two quick visits as in the cloth test, but here the second one plays again instead
    // of being ignored.
    Visit(world, "/Foot", "/Plank");
    Visit(world, "/Foot", "/Plank");
    EXPECT_EQ(PlayTimes(world, "/Plank").size(), 2u) << "restarted while it played";
}

// --- contacts that move things ------------------------------------------------

TEST(RollerV4TriggersTest, NamedBoxesOpenTheCavesOfTheTerrain) {
    RideWorld world;
    world.Load({Body("Car", true, {{{"type", "RollerV4Triggers"}}}),
                {{"name", "TerenZoox"},
                 {"components", {{{"type", "Animator"}, {"controller", "TerenZoox"}}}}},
                Volume("OpenRaptorBox", 10, json::array()),
                Volume("OpenTrexBox", 20, json::array()),
                Volume("openraptorbox", 30, json::array())});
    // The lower-case box comes first and fires nothing, so names are matched by case. The expected
    // list follows the order of the visits, Trex before Raptor.
    for (const char* box : {"/openraptorbox", "/OpenTrexBox", "/OpenRaptorBox"}) {
        Visit(world, "/Car", box);
    }
    std::vector<std::string> fired;
    for (const auto& e : world.trace.Named("animator.trigger")) {
        fired.push_back(e.fields["trigger"]);
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"OpenTrexCave", "OpenRaptorCave"}));
}

// The script must put up with a scene that has no TerenZoox, without a trigger and without a log
// line.
TEST(RollerV4TriggersTest, WithoutTheTerrainNothingHappens) {
    RideWorld world;
    world.Load({Body("Car", true, {{{"type", "RollerV4Triggers"}}}),
                Volume("OpenRaptorBox", 10, json::array())});
    Visit(world, "/Car", "/OpenRaptorBox");
    EXPECT_EQ(world.Count("animator.trigger"), 0);
    EXPECT_TRUE(world.log.Lines().empty());
}

TEST(ChangeAnimParameterTest, SetsTheParameterOfItsKind) {
    struct Case {
        int type;
        const char* property;
        const char* event;
        json value;  // of the traced change; null for a trigger
    };
    // Type 1 fires a trigger, 2 sets a float and 3 an integer. 0 sets a bool, and so does 7,
    // standing for any number outside the list.
    const Case cases[] = {{1, "Roar", "animator.trigger", nullptr},
                          {2, "Pace", "animator.param", 2.5},
                          {3, "Start", "animator.param", 4},
                          {0, "Awake", "animator.param", true},
                          {7, "Awake", "animator.param", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RideWorld world;
        // The script gets a bool, a float and an integer value at once, so only its type can
        // explain which one reaches the animator.
        world.Load(
            {Body("Car", true),
             {{"name", "Raptor"},
              {"components", {{{"type", "Animator"}, {"controller", "SteelCoasterDinosaur"}}}}},
             Volume("Gate", 10,
                    {{{"type", "ChangeAnimParameter"},
                      {"obj", "/Raptor"},
                      {"animProperty", c.property},
                      {"fields", {{"type", c.type}}},
                      {"tBoolValue", true},
                      {"tFloatValue", 2.5},
                      {"tIntValue", 4}}})});
        Visit(world, "/Car", "/Gate");
        const auto events = world.trace.Named(c.event);
        // Needed before back(), which must not be called on an empty list.
        ASSERT_FALSE(events.empty());
        const auto& e = events.back();
        EXPECT_EQ(e.fields["path"], "/Raptor");
        if (c.value.is_null()) {
            EXPECT_EQ(e.fields["trigger"], c.property);
        } else {
            EXPECT_EQ(e.fields["name"], c.property);
            EXPECT_EQ(e.fields["value"], c.value);
        }
    }
}

TEST(AnimationPlayerTest, PlaysTheClipOfItsObjectOnEveryContact) {
    RideWorld world;
    world.Load(
        {Body("Car", true),
         {{"name", "Door"},
          {"components",
           {{{"type", "ClipPlayer"}, {"clip", "CaveDoorOpen"}, {"playAutomatically", false}}}}},
         Volume("Gate", 10, {{{"type", "AnimationPlayer"}, {"obj", "/Door"}}})});
    Visit(world, "/Car", "/Gate");
    // Waits until the first opening is over, so the second contact is a plain new play and not a
    // restart.
    world.RunUntil(world.Now() + 3.5);  // the 3 s opening ends
    Visit(world, "/Car", "/Gate");
    EXPECT_EQ(world.Count("clip.play", "path", "/Door"), 2);
}

TEST(CarLightsTest, TheLightIsHiddenAtStartAndComesOnWithItsClipOnContact) {
    RideWorld world;
    world.Load(
        {Body("Car", true),
         {{"name", "Lights"},
          {"components",
           {{{"type", "ClipPlayer"}, {"clip", "CarLightsOn"}, {"playAutomatically", false}}}}},
         Volume("Gate", 10, {{{"type", "CarLights"}, {"lightToActivate", "/Lights"}}})});
    // Hidden by the script as soon as the scene is loaded; no step has run yet.
    EXPECT_FALSE(world.Object("/Lights").ActiveSelf());
    Visit(world, "/Car", "/Gate");
    EXPECT_TRUE(world.Object("/Lights").ActiveSelf());
    EXPECT_EQ(world.Count("clip.play", "path", "/Lights"), 1);
}

// --- start-up and per-frame scripts -------------------------------------------

TEST(RandomAnimStartTest, DrawsEachOfTheFiveStartsAndNeverAFifth) {
    RideWorld world;
    json herd = json::array();
    // With five equally likely starts, the chance that a hundred draws miss one is about 5 times
    // 0.8 to the power 100, roughly one in a billion, so the test does not fail by bad luck.
    for (int i = 0; i < 100; ++i) {
        const std::string name = "Raptor" + std::to_string(i);
        herd.push_back({{"name", name},
                        {"components",
                         {{{"type", "Animator"}, {"controller", "SteelCoasterDinosaur"}},
                          {{"type", "RandomAnimStart"}, {"anim", "/" + name}}}}});
    }
    world.Load(herd);
    std::set<int> drawn;
    for (int i = 0; i < 100; ++i) {
        drawn.insert(world.Get<Animator>("/Raptor" + std::to_string(i)).GetInt("Start"));
    }
    // Comparing the whole set checks both sides: 0 to 4 must each turn up, and a 5 or any other
    // value would fail.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(WheelRotationTest, TurnsAboutItsOwnAxisByMinusTheTargetsYaw) {
    RideWorld world;
    world.Load({{{"name", "Car"},
                 {"rotation", {0, 30, 0}},
                 {"children",
                  {{{"name", "Wheel"},
                    {"components", {{{"type", "WheelRotation"}, {"target", "/Car"}}}}}}}}});
    auto turnedBy = [&](float roll) {
        const glm::quat wanted = EulerToQuat({0, 0, roll});
        // A quaternion and its negative are the same rotation, hence the absolute value. The limit
        // allows a difference of about half a degree.
        return std::abs(glm::dot(world.Object("/Car/Wheel").LocalRotation(), wanted)) > 0.99999f;
    };
    world.Step();
    // The car's yaw of 30 gives the wheel a local roll of -30, and below a yaw of -45 gives 45.
    // The second value replaces the first instead of adding to it.
    EXPECT_TRUE(turnedBy(-30.0f));
    world.Object("/Car").SetEulerAngles({0, -45, 0});
    world.Step();
    EXPECT_TRUE(turnedBy(45.0f));
}

}  // namespace
