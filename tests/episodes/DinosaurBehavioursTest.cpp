/*
 * Runs small scenes built as JSON and checks the dinosaurs' reactions through recorded events,
 * sounds, animator states and positions. In the trigger tests a parked body is moved into a volume
 * and out again, and the entry time that comes back is the zero point for the delays checked
 * afterwards. Event times are taken relative to the scene's start, the same clock as the entry
 * time, so the two can be subtracted. Objects are looked up by path, so a scene has to be loaded
 * before a test fetches its components. The later tests need no volume: they drive animator
 * states, let timers run out or call bound operations directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "episodes/DinoJump.h"
#include "episodes/DinoResetPos.h"
#include "episodes/EpisodeWorld.h"
#include "episodes/PteroFlying.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "paths/MovePlayerWithWaitTime.h"
#include "paths/WalkForward.h"
#include "paths/WalkForwardPteroAirplane.h"
#include "vr/VR_InteractiveItem.h"

using namespace platform;
using namespace episodestest;

namespace {

// The ride's car: a kinematic body parked far below the scene until a test
// drives it into a volume.
json Car(const std::string& name = "Car") {
    // The body has to be kinematic and free of gravity to stay where it is put; otherwise it would
    // fall out of a volume or away from its parking place.
    return {{"name", name},
            {"position", {0, -100, 0}},
            {"components",
             {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "BoxCollider"}}}}};
}

// A trigger volume at (x, 50, 0) carrying `script`.
json Volume(const std::string& name, float x, const json& script) {
    // The box reaches one unit to each side of its centre, so volumes ten apart, as in the
    // named-body test, are entered separately. At height 50 it is clear of the actors, which stand
    // near the ground.
    return {{"name", name},
            {"position", {x, 50, 0}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}, script}}};
}

// Drives the car at `car` into the volume at `volume` and out again. Returns
// the seconds (since the scene's first frame) of the first frame after the
// move at which `entered` holds: the frame whose physics step saw the entry
// (frames without a fixed step see none). Without `entered`, the next frame.
double Visit(EpisodeWorld& world, const std::string& volume, const std::string& car = "/Car",
             const std::function<bool()>& entered = {}) {
    // Both paths must name objects of the loaded scene.
    SceneObject* mover = SceneObject::FindByPath(car);
    mover->SetPosition(SceneObject::FindByPath(volume)->Position());
    // Stays negative until the entry is seen, which the check after the loop relies on.
    double at = -1;
    // All three frames run even when the entry shows on the first, because a frame may pass
    // without a physics step. The time kept is that of the first frame at which the condition
    // held.
    for (int i = 0; i < 3; ++i) {
        world.Step();
        if (at < 0 && (!entered || entered())) {
            at = world.Elapsed();
        }
    }
    EXPECT_GE(at, 0) << "the car entered " << volume;
    // The body leaves again and two frames follow, so that a later visit to the same volume counts
    // as a new entry.
    mover->SetPosition({0, -100, 0});
    world.Step(2);
    return at;
}

// A document that does not parse gives a null controller, and the failure message carries the
// parser's error text.
std::shared_ptr<const AnimatorController> Controller(const json& document, const char* name) {
    std::string error;
    auto controller = AnimatorController::Parse(document, name, error);
    EXPECT_TRUE(controller) << error;
    return controller;
}

// A path follower held still, with `speeds` per waypoint.
json HeldMover(const json& speeds = {1.0}) {
    // Positions and timers are built as long as the speeds, since the three lists are read by the
    // same waypoint index. Speeds of 1 and 2 give two zero timers and two entries of /Far.
    json timers = json::array();
    for (size_t i = 0; i < speeds.size(); ++i) {
        timers.push_back(0);
    }
    json points = json::array();
    for (size_t i = 0; i < speeds.size(); ++i) {
        points.push_back("/Far");
    }
    // With finish set the follower stands still until a script clears the flag, which is how the
    // tests notice that it was released. The scene must contain the Far object that the positions
    // name.
    return {{"type", "MovePlayerWithWaitTime"},
            {"positions", points},
            {"timers", timers},
            {"speed", speeds},
            {"finish", true}};
}

// The point lies 500 units along z, far enough that a released follower is still on its way when a
// test ends, and always moving towards positive z.
json FarPoint() {
    return {{"name", "Far"}, {"position", {0, 0, 500}}};
}

// Collects the times of one kind of event on one object. An empty key takes them all; otherwise
// the field must equal the value, and an event without that field compares as null, so it does not
// match true or a trigger name.
std::vector<double> TimesOf(const EpisodeWorld& world, const std::string& event,
                            const std::string& path, const std::string& key = "",
                            const json& value = {}) {
    std::vector<double> out;
    for (const auto& e : world.trace.Events()) {
        if (e.name == event && e.fields.value("path", "") == path &&
            (key.empty() || e.fields.value(key, json()) == value)) {
            out.push_back(e.time - world.start);
        }
    }
    return out;
}

// --- the T-rex wakes up ----------------------------------------------------------

json WakeUpScene() {
    // The T-rex gets two different waypoint speeds, 1 and 2, so that a test can tell a change to
    // the first from a change to both. Each flyer has its own animator, sound and held path, so
    // the reactions can be checked one by one.
    return json::array({FarPoint(),
                        Car(),
                        Volume("WakeVolume", 0,
                               {{"type", "TrexWakeUp"},
                                {"soundRoar", "TRexRoar"},
                                {"soundRun", "TrexRun"},
                                {"obj", "/Trex"},
                                {"pteros", {"/Ptero1", "/Ptero2"}}}),
                        {{"name", "Trex"},
                         {"components",
                          {{{"type", "Animator"}, {"controller", "TrexWakeUp"}},
                           {{"type", "AudioSource"}, {"clip", "TrexW8"}},
                           HeldMover({1.0, 2.0})}}},
                        {{"name", "Ptero1"},
                         {"position", {10, 0, 0}},
                         {"components",
                          {{{"type", "Animator"}, {"controller", "Pterosaur"}},
                           {{"type", "AudioSource"}, {"clip", "Flyer1"}},
                           HeldMover()}}},
                        {{"name", "Ptero2"},
                         {"position", {20, 0, 0}},
                         {"components",
                          {{{"type", "Animator"}, {"controller", "Pterosaur"}},
                           {{"type", "AudioSource"}, {"clip", "Flyer2"}},
                           HeldMover()}}}});
}

TEST(TrexWakeUpTest, TheTrexSetsOffAtOnceRoarsFrightensTheFlyersAndRunsAway) {
    EpisodeWorld world;
    world.Load("Epizode4", WakeUpScene());
    world.RunTo(1.0);
    auto* trex = EpisodeWorld::Get<MovePlayerWithWaitTime>("/Trex");
    // The entry is taken from the frame on which the T-rex is released, so the delays below count
    // from the script's own start and not from the moment the car was moved.
    const double entered = Visit(world, "/WakeVolume", "/Car", [&] { return !trex->finish; });
    // The flyers must still be held at this point; their release belongs to a later step of the
    // sequence.
    EXPECT_TRUE(EpisodeWorld::Get<MovePlayerWithWaitTime>("/Ptero1")->finish);
    // Ten seconds cover the whole sequence, whose last step, the running sound, comes at 8.9.
    world.RunTo(entered + 10);

    const auto roarOn = TimesOf(world, "animator.param", "/Trex", "value", true);
    const auto roarOff = TimesOf(world, "animator.param", "/Trex", "value", false);
    ASSERT_EQ(roarOn.size(), 1u);
    ASSERT_EQ(roarOff.size(), 1u);
    // Steps after the entry: the Roar flag goes on at 4.4, it goes off and the roar sounds at 4.9,
    // the flyers react at 5.4, and the running sound starts at 8.9. A wait ends on a frame, so
    // each check accepts the first frame at or after its time.
    ExpectFirstFrameAtOrAfter(roarOn[0] - entered, 4.4);
    ExpectFirstFrameAtOrAfter(roarOff[0] - entered, 4.9);

    const auto plays = world.Plays("/Trex");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "TRexRoar");
    ExpectFirstFrameAtOrAfter(plays[0].at - entered, 4.9);
    EXPECT_EQ(plays[1].clip, "TrexRun");
    ExpectFirstFrameAtOrAfter(plays[1].at - entered, 8.9);
    auto* source = EpisodeWorld::Get<AudioSource>("/Trex");
    EXPECT_TRUE(source->loop) << "the running sound loops";
    // Only the first waypoint's speed is raised, from 1 to 4; the second keeps the 2 it was given.
    EXPECT_FLOAT_EQ(trex->speed[0], 4.0f);
    EXPECT_FLOAT_EQ(trex->speed[1], 2.0f);

    for (const char* ptero : {"/Ptero1", "/Ptero2"}) {
        SCOPED_TRACE(ptero);
        EXPECT_FALSE(EpisodeWorld::Get<MovePlayerWithWaitTime>(ptero)->finish);
        const auto roars = TimesOf(world, "animator.trigger", ptero, "trigger", "Roar");
        ASSERT_EQ(roars.size(), 1u);
        ExpectFirstFrameAtOrAfter(roars[0] - entered, 5.4);
        const auto cries = world.Plays(ptero);
        ASSERT_EQ(cries.size(), 1u);
        ExpectFirstFrameAtOrAfter(cries[0].at - entered, 5.4);
    }
    EXPECT_EQ(SceneObject::FindByPath("/WakeVolume"), nullptr) << "the volume is gone";
}

TEST(TrexWakeUpTest, ASecondEntryBeforeTheEndRoarsAgainButTheVolumeGoesWithTheFirst) {
    EpisodeWorld world;
    world.Load("Epizode4", WakeUpScene());
    world.RunTo(1.0);
    auto* trex = EpisodeWorld::Get<MovePlayerWithWaitTime>("/Trex");
    const double first = Visit(world, "/WakeVolume", "/Car", [&] { return !trex->finish; });
    world.RunTo(first + 2.0);
    // No condition is passed, as the T-rex is already released and could not mark this entry. The
    // time returned is therefore the next frame's, which may come before the physics step that
    // sees the car, hence the wider tolerance of 2.5 frames below.
    const double second = Visit(world, "/WakeVolume");
    world.RunTo(second + 12);
    const auto plays = world.Plays("/Trex");
    // The second run starts about two seconds after the first. Its roar, near 6.9 on the first
    // run's clock, still sounds, but its running sound would be due near 10.9. The volume is gone
    // by then, since the first run ends at 8.9, so there are two roars and a single run.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "TRexRoar");
    EXPECT_EQ(plays[1].clip, "TRexRoar");
    EXPECT_NEAR(plays[1].at - second, 4.9, 2.5 * kFrame);
    EXPECT_EQ(plays[2].clip, "TrexRun");
    ExpectFirstFrameAtOrAfter(plays[2].at - first, 8.9);
    // The second run's cry, near 7.4 on the first run's clock, also comes before the volume goes.
    EXPECT_EQ(world.Plays("/Ptero1").size(), 2u);
}

// --- the T-rex's legs keep pace with its path ----------------------------------

TEST(TRexRunSpeedTest, RunningStatesPlayAtATenthOfTheWaypointsSpeed) {
    EpisodeWorld world;
    world.Load(
        "Test",
        json::array({FarPoint(),
                     {{"name", "Trex"},
                      {"components",
                       {{{"type", "Animator"}, {"controller", "TrexWakeUp"}},
                        HeldMover({1.0, 1.0, 1.0, 12.0}),
                        {{"type", "TRexRunSpeed"}, {"mov", "/Trex"}, {"anim", "/Trex"}}}}}}));
    auto* anim = EpisodeWorld::Get<Animator>("/Trex");
    // The last waypoint has speed 12 and the others 1, so a result of 1.2 shows that the current
    // waypoint's speed is the one read; any other would give 0.1.
    EpisodeWorld::Get<MovePlayerWithWaitTime>("/Trex")->currWaypoint = 3;
    // A wrong value is planted first, so that the 1 expected below must have been written by the
    // script and is not just the starting value.
    anim->speed = 0.3f;
    world.Step(2);
    EXPECT_FLOAT_EQ(anim->speed, 1.0f) << "asleep";
    anim->SetBool("Roar", true);
    world.Step(2);
    ASSERT_TRUE(anim->CurrentState().HasName("Roar"));
    anim->SetBool("Roar", false);
    world.Step(2);
    EXPECT_FLOAT_EQ(anim->speed, 1.0f) << "roaring";
    // Four seconds let the roar play out and the animator reach a state tagged Run.
    world.RunTo(world.Elapsed() + 4.0);
    ASSERT_TRUE(anim->CurrentState().HasTag("Run"));
    EXPECT_FLOAT_EQ(anim->speed, 1.2f);
}

// --- trigger reactions -------------------------------------------------------

TEST(TRexRoarTest, EveryEntryLaysTheHeadsRoarOverItsSoundAndFiresRoar) {
    EpisodeWorld world;
    world.Load(
        "Test",
        json::array({Car(),
                     Volume("RoarVolume", 0,
                            {{"type", "TRexRoar"}, {"head", "/Trex/Head"}, {"anim", "/Trex"}}),
                     {{"name", "Trex"},
                      {"components", {{{"type", "Animator"}, {"controller", "RideDinosaur"}}}},
                      {"children",
                       {{{"name", "Head"},
                         {"components", {{{"type", "AudioSource"}, {"clip", "TRexRoar"}}}}}}}}}));
    auto* head = EpisodeWorld::Get<AudioSource>("/Trex/Head");
    // The source starts looping the run, and its clip is then swapped for the roar without a new
    // Play. The run is thus what sounds while the script finds the roar as the clip to lay over
    // it.
    head->clip = AudioClip::Find("TrexRun");
    head->loop = true;
    head->Play();
    head->clip = AudioClip::Find("TRexRoar");
    Visit(world, "/RoarVolume");
    Visit(world, "/RoarVolume");
    // The oneShot filter leaves out the Play above, so two visits must give exactly two overlaid
    // roars.
    EXPECT_EQ(TimesOf(world, "audio.play", "/Trex/Head", "oneShot", true).size(), 2u);
    EXPECT_EQ(TimesOf(world, "animator.trigger", "/Trex", "trigger", "Roar").size(), 2u);
    EXPECT_TRUE(head->IsPlaying());
    EXPECT_TRUE(TimesOf(world, "audio.stop", "/Trex/Head").empty()) << "the run goes on";
}

// The starting speed of 0.5 and turn of 0.1 differ from the values the ambush sets, so an
// untouched raptor can be told from a changed one.
json Raptor(const char* name, float x) {
    return {{"name", name},
            {"position", {x, 0, 0}},
            {"components",
             {{{"type", "Animator"}, {"controller", "Raptor"}},
              {{"type", "AudioSource"}, {"clip", "RaptorScreech"}},
              {{"type", "WalkForward"}, {"speed", 0.5}, {"RotationSpeed", 0.1}}}}};
}

// The controller's entry lists no targets, so the object names matter: renaming a raptor or the
// tree here would leave it out of the ambush. Two bodies are present, so a test can choose which
// of them enters.
json RaptorScene() {
    return json::array({Car(),
                        Car("TreeTrigger"),
                        Volume("Ambush", 0, {{"type", "RaptorsController"}}),
                        Raptor("Raptor1", 10),
                        Raptor("Raptor2", 20),
                        Raptor("Raptor3", 30),
                        {{"name", "bananatree1Animated"},
                         {"components", {{{"type", "Animator"}, {"controller", "BananaTree"}}}}}});
}

TEST(RaptorsControllerTest, OnlyTheTreeTriggerStartsTheAmbush) {
    EpisodeWorld world;
    world.Load("Test", RaptorScene());
    const double entered = Visit(world, "/Ambush");
    // Six seconds is longer than the ambush takes to bring the tree down, so a late reaction would
    // show as well.
    world.RunTo(entered + 6);
    EXPECT_FLOAT_EQ(EpisodeWorld::Get<WalkForward>("/Raptor3")->speed, 0.5f);
    EXPECT_TRUE(world.Times("animator.trigger").empty());
    EXPECT_TRUE(world.Plays("/Raptor3").empty());
}

TEST(RaptorsControllerTest, TheThirdRaptorJumpsBeforeTheTreeFallsAndThePackGivesChase) {
    EpisodeWorld world;
    world.Load("Test", RaptorScene());
    auto* r1 = EpisodeWorld::Get<WalkForward>("/Raptor1");
    auto* r3 = EpisodeWorld::Get<WalkForward>("/Raptor3");
    // The third raptor's speed of 4 marks the entry because it is set at once. Its turn rate and
    // the first raptor's speed are then still at their starting values, as the next two checks
    // require.
    const double entered =
        Visit(world, "/Ambush", "/TreeTrigger", [&] { return r3->speed == 4.0f; });
    EXPECT_FLOAT_EQ(r3->RotationSpeed, 0.1f);
    EXPECT_FLOAT_EQ(r1->speed, 0.5f);
    world.RunTo(entered + 6);

    const auto jumps = TimesOf(world, "animator.trigger", "/Raptor3", "trigger", "Jump");
    ASSERT_EQ(jumps.size(), 1u);
    // The jump and the screech share one moment, 1.4 seconds in, and the tree follows at 4.0.
    ExpectFirstFrameAtOrAfter(jumps[0] - entered, 1.4);
    const auto screech = world.Plays("/Raptor3");
    ASSERT_EQ(screech.size(), 1u);
    EXPECT_EQ(screech[0].clip, "RaptorScreech");
    ExpectFirstFrameAtOrAfter(screech[0].at - entered, 1.4);
    const auto down = TimesOf(world, "animator.trigger", "/bananatree1Animated", "trigger", "Down");
    ASSERT_EQ(down.size(), 1u);
    ExpectFirstFrameAtOrAfter(down[0] - entered, 4.0);

    struct Pace {
        const char* raptor;
        float speed;
        float turn;
    };
    // The third raptor keeps the speed of 4 it got on entry and now turns at 4 too, while the
    // other two end at speed 2 and turn 0.3.
    for (const Pace& p :
         {Pace{"/Raptor1", 2, 0.3f}, Pace{"/Raptor2", 2, 0.3f}, Pace{"/Raptor3", 4, 4}}) {
        SCOPED_TRACE(p.raptor);
        auto* walk = EpisodeWorld::Get<WalkForward>(p.raptor);
        EXPECT_FLOAT_EQ(walk->speed, p.speed);
        EXPECT_FLOAT_EQ(walk->RotationSpeed, p.turn);
    }
}

// The scene has one raptor of three and no tree, and the sequence must still reach the one that is
// there.
TEST(RaptorsControllerTest, WithoutThePackOrTheTreeTheAmbushSkipsWhatIsMissing) {
    EpisodeWorld world;
    world.Load("Test", json::array({Car("TreeTrigger"),
                                    Volume("Ambush", 0, {{"type", "RaptorsController"}}),
                                    Raptor("Raptor1", 10)}));
    const double entered = Visit(world, "/Ambush", "/TreeTrigger");
    world.RunTo(entered + 5);
    EXPECT_FLOAT_EQ(EpisodeWorld::Get<WalkForward>("/Raptor1")->speed, 2.0f);
    // The shortened word matches both "Error" and "error" in the log.
    EXPECT_FALSE(world.log.Contains("rror")) << world.LogText();
}

TEST(RockAvalancheTest, EveryRockSetsOffDownItsRoute) {
    EpisodeWorld world;
    world.Load("Test",
               json::array({FarPoint(),
                            Car(),
                            Volume("Slope", 0,
                                   {{"type", "RockAvalanche"}, {"rocks", {"/Rock1", "/Rock2"}}}),
                            {{"name", "Rock1"}, {"components", {HeldMover()}}},
                            {{"name", "Rock2"}, {"components", {HeldMover()}}},
                            {{"name", "Rock3"}, {"components", {HeldMover()}}}}));
    // The third rock is the control: it is held like the others but not in the volume's list, so
    // it must stay held.
    Visit(world, "/Slope");
    EXPECT_FALSE(EpisodeWorld::Get<MovePlayerWithWaitTime>("/Rock1")->finish);
    EXPECT_FALSE(EpisodeWorld::Get<MovePlayerWithWaitTime>("/Rock2")->finish);
    EXPECT_TRUE(EpisodeWorld::Get<MovePlayerWithWaitTime>("/Rock3")->finish) << "not listed";
    // The rocks start at z 0 and their waypoint lies along positive z, so the few frames that
    // Visit runs are enough to show movement.
    EXPECT_GT(SceneObject::FindByPath("/Rock1")->Position().z, 0.0f) << "rolling";
}

TEST(RotateBrachioTest, TheBrachiosaurTurnsByItsOwnMotionFor40Seconds) {
    EpisodeWorld world;
    world.Load("Test",
               json::array(
                   {Car(),
                    Volume("Turn", 0, {{"type", "RotateBrachio"}, {"brachioToRotate", "/Brachio"}}),
                    {{"name", "Brachio"},
                     {"components", {{{"type", "Animator"}, {"controller", "Brachio"}}}}}}));
    auto* anim = EpisodeWorld::Get<Animator>("/Brachio");
    // Root motion coming on marks the entry, and the 40 seconds are counted from that frame.
    const double entered = Visit(world, "/Turn", "/Car", [&] { return anim->applyRootMotion; });
    EXPECT_EQ(TimesOf(world, "animator.trigger", "/Brachio", "trigger", "Rotate").size(), 1u);
    world.RunTo(entered + 2);
    EXPECT_GT(SceneObject::FindByPath("/Brachio")->Position().z, 0.5f) << "walks as it turns";
    // The end is bracketed: two frames before 40 seconds root motion must still be on, and one
    // frame after it must be off.
    world.RunTo(entered + 40 - 2 * kFrame);
    EXPECT_TRUE(anim->applyRootMotion);
    world.RunTo(entered + 40 + kFrame);
    EXPECT_FALSE(anim->applyRootMotion);
}

TEST(NamedBodyTriggersTest, OnlyTheirOwnBodySetsThemOff) {
    struct Case {
        const char* body;
        bool knocks;
        bool bullsStop;
    };
    // Each body visits both volumes, so a row also shows that the other volume ignores it. The
    // plain car sets off neither.
    const Case cases[] = {
        {"KnockTrigger", true, false},
        {"TriceratopsS", false, true},
        {"Car", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EpisodeWorld world;
        json bull = {{"type", "WalkForward"}, {"speed", 1.5}};
        world.Load("Test", json::array({Car(c.body),
                                        Volume("Knock", 0, {{"type", "PachController"}}),
                                        Volume("Herd", 10, {{"type", "TriceratopsController"}}),
                                        SoundPlace("PachyKnock", "Pachy"),
                                        {{"name", "TriceratopsSamiec"}, {"components", {bull}}},
                                        {{"name", "TriceratopsSamiec1"}, {"components", {bull}}},
                                        {{"name", "TriceratopsSamica"}, {"components", {bull}}}}));
        std::string car = std::string("/") + c.body;
        Visit(world, "/Knock", car);
        Visit(world, "/Herd", car);
        EXPECT_EQ(world.Plays("/PachyKnock").size(), c.knocks ? 1u : 0u);
        const float bullSpeed = c.bullsStop ? 0.0f : 1.5f;
        EXPECT_FLOAT_EQ(EpisodeWorld::Get<WalkForward>("/TriceratopsSamiec")->speed, bullSpeed);
        EXPECT_FLOAT_EQ(EpisodeWorld::Get<WalkForward>("/TriceratopsSamiec1")->speed, bullSpeed);
        // The Samica carries the same walking script as the two bulls but keeps its 1.5 in each
        // case, even when they stop.
        EXPECT_FLOAT_EQ(EpisodeWorld::Get<WalkForward>("/TriceratopsSamica")->speed, 1.5f);
    }
}

TEST(PteroFollowTest, AVolumeEitherRedirectsTheFlyerOrLetsItGo) {
    struct Case {
        bool changeWaypoint;
        bool start;
        int t;
    };
    // The volume does one of two things. With changeWaypoint set, the flyer's start flag stays
    // false; without it, the flag turns true and the waypoint 3 given in the scene goes unused.
    for (const Case& c : {Case{true, false, 3}, Case{false, true, 0}}) {
        SCOPED_TRACE(c.changeWaypoint ? "redirect" : "take off");
        EpisodeWorld world;
        world.Load("Test",
                   json::array({Car(),
                                Volume("Follow", 0,
                                       {{"type", "PteroFollow"},
                                        {"ptero", "/Ptero"},
                                        {"changeWaypoint", c.changeWaypoint},
                                        {"waypoint", 3}}),
                                {{"name", "Ptero"},
                                 {"components", {{{"type", "WalkForwardPteroAirplane"}}}}}}));
        Visit(world, "/Follow");
        auto* flyer = EpisodeWorld::Get<WalkForwardPteroAirplane>("/Ptero");
        EXPECT_EQ(flyer->start, c.start);
        EXPECT_EQ(flyer->t, c.t);
    }
}

// --- motion by animation state -------------------------------------------------

TEST(PteroFlyingTest, TakesOffByItsAnimationHoldsWhileFlyingAndGlidesOntoItsLandingPoint) {
    EpisodeWorld world;
    world.Load(
        "Test",
        json::array(
            {{{"name", "Ptero"},
              {"position", {0, 0, 0}},
              {"components",
               {{{"type", "Animator"}, {"controller", "Pterosaur"}, {"applyRootMotion", true}},
                {{"type", "PteroFlying"}, {"position", {5, 0, -3}}}}}}}));
    SceneObject* ptero = SceneObject::FindByPath("/Ptero");
    auto* script = ptero->GetComponent<PteroFlying>();
    auto* anim = ptero->GetComponent<Animator>();
    world.Step();
    // The scene sets no animator on the script, so it must have found the one on its own object by
    // the first frame.
    EXPECT_EQ(script->anim.Get(), anim);
    anim->SetTrigger("Roar");
    world.RunTo(world.Elapsed() + 2.0);
    const glm::vec3 afterTakeOff = ptero->Position();
    EXPECT_NEAR(afterTakeOff.y, 6.0f, 0.2f) << "climbs by the take-off's own motion";
    EXPECT_NEAR(afterTakeOff.z, 8.0f, 0.2f);
    world.RunTo(world.Elapsed() + 1.0);
    ASSERT_TRUE(anim->CurrentState().HasName("Flying"));
    // Compared exactly, without a tolerance: root motion is still switched on here, yet the flying
    // state must add nothing to the position.
    EXPECT_EQ(ptero->Position(), afterTakeOff) << "flying does not move it by itself";
    // The flight's length is left to the animator; the limit of 30 seconds ends the test if the
    // landing state is not reached.
    while (!anim->CurrentState().HasName("Land")) {
        world.Step();
        ASSERT_LT(world.Elapsed(), 30.0);
    }
    EXPECT_TRUE(script->falling);
    // Root motion is off during the landing, so the glide alone places the flyer and nothing pulls
    // it off its course.
    EXPECT_FALSE(anim->applyRootMotion);
    world.RunTo(world.Elapsed() + 0.5);
    EXPECT_NE(ptero->Position(), glm::vec3(5, 0, -3)) << "half way down";
    // This makes 1.1 seconds since the landing state was seen, enough for the first glide to reach
    // its point.
    world.RunTo(world.Elapsed() + 0.6);
    const glm::vec3 landed = ptero->Position();
    EXPECT_NEAR(landed.x, 5.0f, 1e-4f);
    EXPECT_NEAR(landed.y, 0.0f, 1e-4f);
    EXPECT_NEAR(landed.z, -3.0f, 1e-4f);
    // While the landing state lasts each finished glide is followed by
    // another onto the point it already stands on; the perch ends them.
    while (anim->CurrentState().HasName("Land")) {
        world.Step();
    }
    // A glide begun just before the landing state ended may still be running, so it gets time to
    // finish before the flag is checked.
    world.RunTo(world.Elapsed() + 1.1);
    EXPECT_FALSE(script->falling);
    EXPECT_NEAR(glm::distance(ptero->Position(), glm::vec3(5, 0, -3)), 0.0f, 1e-4f);
    EXPECT_EQ(TimesOf(world, "animator.state", "/Ptero").empty(), false);
}

// A scene with one object under a fixed frame rate that EpisodeWorld does not offer.
class FixedRateWorld : public testutil::TestWorld {
  public:
    explicit FixedRateWorld(double fps) : TestWorld(fps) {}
    void Load(const json& objects) {
        const auto file = data / "Test.scene.json";
        // The stream is a temporary that closes at the end of this statement, so the scene is
        // completely written before the next line loads it.
        std::ofstream(file) << json{{"name", "Test"}, {"objects", objects}}.dump();
        ASSERT_TRUE(engine->LoadFromFile(file, "Test"));
        // One frame runs here, so the scripts have had their first frame when a test looks at
        // them.
        Step();
    }
};

TEST(DinoJumpTest, ALeapRisesByTheVelocityLeftEachFrameAndEndsCloseToItsSpot) {
    // At 50 frames a second a frame lasts 0.02 seconds, so gravity of 9.8 takes 0.196 off the
    // velocity each frame. The heights expected below depend on this rate.
    FixedRateWorld world(50.0);
    world.Load(
        json::array({{{"name", "Raptor"},
                      {"components",
                       {{{"type", "Animator"}, {"controller", "Raptor"}},
                        {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                        {{"type", "DinoJump"},
                         {"initVelocity", 10},
                         {"gravity", 9.8},
                         {"platformHeight", 0},
                         {"position", {1, 0, 0}}}}}}}));
    SceneObject* raptor = SceneObject::FindByPath("/Raptor");
    auto* jump = raptor->GetComponent<DinoJump>();
    world.Step();
    EXPECT_NE(jump->anim.Get(), nullptr);
    EXPECT_NE(jump->rg.Get(), nullptr);
    EXPECT_FALSE(jump->anim->applyRootMotion);
    jump->anim->SetTrigger("Jump");
    world.Step();  // the animation enters the leap
    // The frame that enters the leap only arms it: the velocity is still the full 10, and the
    // climb starts on the next frame.
    EXPECT_TRUE(jump->movement);
    EXPECT_FLOAT_EQ(jump->currVelocity, 10.0f);
    world.Step();
    // The velocity left is added whole, not scaled by the frame time: 10 - 0.196 = 9.804 on the
    // first frame, then 9.804 - 0.196 = 9.608 on the second.
    EXPECT_NEAR(raptor->Position().y, 9.804f, 1e-4f);
    world.Step();
    EXPECT_NEAR(raptor->Position().y, 9.804f + 9.608f, 1e-3f);
    EXPECT_EQ(raptor->Position().x, 0.0f) << "straight up";

    int frames = 0;
    // Carrying those steps on, the height first drops to zero or below on the 102nd: 10 * 102 -
    // 0.196 * (102 * 103 / 2) is about -9.6. The limit of 1000 frames is there to stop a leap that
    // does not end.
    while (jump->movement) {
        world.Step();
        ASSERT_LT(++frames, 1000);
    }
    EXPECT_LE(raptor->Position().y, 0.0f) << "down at the platform";
    EXPECT_EQ(jump->currVelocity, 0.0f);
    EXPECT_TRUE(jump->resetting);
    // Landing hands over to a glide towards the set position, x 1. The frame counter carries on
    // from the leap, so 2000 limits both together.
    while (jump->resetting) {
        world.Step();
        ASSERT_LT(++frames, 2000);
    }
    // Each glide step takes a growing share (0.04, 0.08, ... 0.52 at 50 fps)
    // of the way left: about 1 % of it remains.
    const float left = 1.0f - raptor->Position().x;
    // The way left is the product 0.96 * 0.92 * ... * 0.48 over thirteen steps, about 0.0104,
    // which these two bounds enclose. The glide ends close to its spot and does not snap onto it.
    EXPECT_GT(left, 0.009f);
    EXPECT_LT(left, 0.012f);
}

TEST(DinoResetPosTest, WithoutAnAnimatorItReturnsEveryPeriodFromItsFirstFrame) {
    EpisodeWorld world;
    world.Load("Test", json::array({{{"name", "Stego"},
                                     {"position", {4, 0, 0}},
                                     {"components", {{{"type", "DinoResetPos"}, {"timer", 5}}}}}}));
    auto* reset = EpisodeWorld::Get<DinoResetPos>("/Stego");
    EXPECT_TRUE(reset->hasNoAnim);
    EXPECT_FLOAT_EQ(reset->maxTime, 5.0f);
    std::vector<double> starts;
    // The previous frame's flag is kept so that a return is counted once, on the frame where it
    // begins, however many frames it lasts.
    bool was = reset->resetting;
    while (world.Elapsed() < 16.0) {
        world.Step();
        if (reset->resetting && !was) {
            starts.push_back(world.Elapsed());
        }
        was = reset->resetting;
    }
    // The first frame ran the first count-down step, so the returns start on
    // the 300th, 600th and 900th frame after it.
    ASSERT_EQ(starts.size(), 3u);
    // The returns are due at 5, 10 and 15 seconds. The period runs from start to start, so the
    // time a glide takes does not push the next one back.
    for (size_t i = 0; i < starts.size(); ++i) {
        ExpectFirstFrameAtOrAfter(starts[i], 5.0 * double(i + 1));
    }
    EXPECT_LT(SceneObject::FindByPath("/Stego")->Position().x, 0.02f) << "back at its spot";
}

TEST(DinoResetPosTest, AResetStateBringsItBackAndRootMotionMovesItOnlyWhenAsked) {
    // Walk moves one unit a second along z by root motion. Back lasts a second, carries the Reset
    // tag, can be entered from any state by the trigger and then leads to Walk again.
    const json controller = {{"parameters", {{{"name", "Reset"}, {"type", "trigger"}}}},
                             {"states",
                              {{{"name", "Walk"},
                                {"length", 1},
                                {"loop", true},
                                {"rootMotion", {{"velocity", {0, 0, 1}}}}},
                               {{"name", "Back"},
                                {"length", 1},
                                {"tags", "Reset"},
                                {"transitions", {{{"to", "Walk"}, {"exitTime", 1.0}}}}}}},
                             {"anyState", {{{"to", "Back"}, {"conditions", {"Reset"}}}}}};
    for (const bool ifRootMotion : {false, true}) {
        SCOPED_TRACE(ifRootMotion ? "with root motion" : "without");
        EpisodeWorld world;
        // The raptor is loaded inactive so that the animator can be added and given its controller
        // before the scripts start. Added later, it would be missed when the script looks for one,
        // and the timed returns would apply.
        world.Load("Test", json::array({{{"name", "Raptor"},
                                         {"active", false},
                                         {"components",
                                          {{{"type", "DinoResetPos"},
                                            {"ifRootMotion", ifRootMotion},
                                            {"position", {0, 0, 0}},
                                            {"timer", 1}}}}}}));
        SceneObject* raptor = SceneObject::FindByPath("/Raptor");
        auto* anim = raptor->AddComponent<Animator>();
        anim->controller = Controller(controller, "ResetWalk");
        // Root motion is on in both cases, so the script's own ifRootMotion flag makes the
        // difference.
        anim->applyRootMotion = true;
        raptor->SetActive(true);
        world.Step();
        auto* reset = raptor->GetComponent<DinoResetPos>();
        EXPECT_FALSE(reset->hasNoAnim);
        // Two seconds is twice the timer of 1, so a timed return would have had the chance to
        // start.
        world.RunTo(world.Elapsed() + 2.0);
        EXPECT_FALSE(reset->resetting) << "no timed returns with an animator";
        const float walked = raptor->Position().z;
        if (ifRootMotion) {
            // Two seconds at one unit a second gives 2; without the flag the raptor must not have
            // moved at all.
            EXPECT_NEAR(walked, 2.0f, 0.05f);
        } else {
            EXPECT_EQ(walked, 0.0f);
        }
        // Moved three units aside along x, with z kept, so that the way back shows in x whether or
        // not the raptor has walked.
        raptor->SetPosition({3, 0, walked});
        anim->SetTrigger("Reset");
        world.Step();
        EXPECT_TRUE(reset->resetting);
        // The state lasts a second, and a new return follows each finished
        // one until it ends.
        world.RunTo(world.Elapsed() + 1.35);
        // By 1.35 seconds the one-second state is over and the last return begun in it has had
        // time to finish.
        EXPECT_FALSE(anim->CurrentState().HasName("Back"));
        EXPECT_FALSE(reset->resetting);
        EXPECT_LT(raptor->Position().x, 0.02f) << "back close to its spot";
    }
}

// --- operations the scene binds ----------------------------------------------

TEST(TrexStompsTest, EachFootfallLaysItsFootsClipOverWhatThatFootPlays) {
    EpisodeWorld world;
    world.Load(
        "Test",
        json::array(
            {{{"name", "Trex"},
              {"components",
               {{{"type", "TrexStomps"}, {"left", "/Trex/Left"}, {"right", "/Trex/Right"}}}},
              {"children", {SoundPlace("Left", "TrexStomp"), SoundPlace("Right", "Step")}}}}));
    SceneObject* trex = SceneObject::FindByPath("/Trex");
    // As with the raptor above, the object is inactive while its animator is added, so it wakes
    // with the controller already in place.
    trex->SetActive(false);
    auto* anim = trex->AddComponent<Animator>();
    // The walk loops each second and calls the stomp methods by name at a quarter and three
    // quarters of it. Over two seconds the right foot falls at 0.25 and 1.25, the left at 0.75 and
    // 1.75.
    anim->controller = Controller({{"states",
                                    {{{"name", "Walk"},
                                      {"length", 1},
                                      {"loop", true},
                                      {"events",
                                       {{{"time", 0.25}, {"method", "RightStomp"}},
                                        {{"time", 0.75}, {"method", "LeftStomp"}}}}}}}},
                                  "Stomping");
    trex->SetActive(true);
    auto* right = EpisodeWorld::Get<AudioSource>("/Trex/Right");
    // The run is started and the clip then exchanged for the step, so the source is still sounding
    // the run when the first footfall arrives.
    right->clip = AudioClip::Find("TrexRun");
    right->loop = true;
    right->Play();
    right->clip = AudioClip::Find("Step");
    world.RunTo(world.Elapsed() + 2.0);
    const auto rights = world.Plays("/Trex/Right");
    const auto lefts = world.Plays("/Trex/Left");
    ASSERT_EQ(rights.size(), 3u);  // the run, then two steps
    EXPECT_EQ(rights[1].clip, "Step");
    EXPECT_EQ(rights[2].clip, "Step");
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_EQ(lefts[0].clip, "TrexStomp");
    // Two of the three plays are one-shots; the run was started by an ordinary Play.
    EXPECT_EQ(TimesOf(world, "audio.play", "/Trex/Right", "oneShot", true).size(), 2u);
    EXPECT_TRUE(right->IsPlaying());
    EXPECT_TRUE(TimesOf(world, "audio.stop", "/Trex/Right").empty()) << "the run goes on";
}

TEST(HuntTest, EachHitZoneWritesItsWord) {
    EpisodeWorld world;
    world.Load("Test", json::array({{{"name", "Prey"}, {"components", {{{"type", "Hunt"}}}}},
                                    {{"name", "Gun"},
                                     {"components",
                                      {{{"type", "BoxCollider"}},
                                       {{"type", "VR_InteractiveItem"},
                                        {"EventToInvoke",
                                         {{{"target", "/Prey"}, {"method", "Head"}},
                                          {{"target", "/Prey"}, {"method", "Heart"}},
                                          {{"target", "/Prey"}, {"method", "Body"}}}}}}}}}));
    // Loading may already have written to the log, so the lines from here on are the ones
    // compared.
    const size_t before = world.log.Lines().size();
    // One tap runs the item's three bound calls in the order the scene lists them.
    EpisodeWorld::Get<Quillon::VR::VR_InteractiveItem>("/Gun")->Tap();
    std::vector<std::string> words;
    for (size_t i = before; i < world.log.Lines().size(); ++i) {
        words.push_back(world.log.Lines()[i].text);
    }
    // The whole list is compared, so a different order, a missing word or an extra log line fails
    // the test.
    EXPECT_EQ(words, (std::vector<std::string>{"Head", "Heart", "Body"}));
}

}  // namespace
