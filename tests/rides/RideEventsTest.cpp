/*
 * Drives a car through trigger markers and checks, from the world's trace, which animator trigger
 * reaches which dinosaur. The scene is built as JSON around one ride script type, the car is moved
 * in and out of the markers in a chosen order, and the trace is boiled down to short strings for
 * comparison. The number of events so far picks the dinosaur, while the marker's kind picks the
 * trigger. Tests compare the trace from its beginning, so a new world is built for each case.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/animation/Animator.h"
#include "rides/RideEvents.h"
#include "rides/RideWorld.h"
#include "paths/WalkForward.h"

using namespace platform;
using ridetest::json;
using ridetest::RideWorld;

namespace {

json Dinosaur(const std::string& name, bool walker = false) {
    // The outer braces make this a list holding one component, so that a second one can be
    // appended below.
    json components = {{{"type", "Animator"}, {"controller", "SteelCoasterDinosaur"}}};
    if (walker) {
        // Target is a list of paths whose one entry is the dinosaur itself; the path holds only
        // while the object is a child of Dinos.
        components.push_back({{"type", "WalkForward"}, {"Target", {"/Dinos/" + name}}});
    }
    return {{"name", name}, {"components", components}};
}

json Marker(const std::string& name, float x, const json& kind) {
    json components = {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}};
    // A null kind leaves a bare trigger volume with no RideEventTrigger, which the car can enter
    // without causing an event.
    if (!kind.is_null()) {
        components.push_back({{"type", "RideEventTrigger"}, {"rideEventsCount", kind}});
    }
    return {{"name", name}, {"position", {x, 0, 0}}, {"components", components}};
}

// A ride car carrying `events` and a trigger volume, three dinosaurs (the
// pterosaur first, with a path follower) and markers along x.
json Ride(const std::string& events) {
    // The events script is the car's third component, index 2, and a later test edits it by that
    // position.
    return json::array(
        {{{"name", "Car"},
          {"components",
           {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
            {{"type", "BoxCollider"}, {"isTrigger", true}},
            {{"type", events},
             {"animators", {"/Dinos/Ptero", "/Dinos/Raptor", "/Dinos/Trex"}},
             {"pterodaktyl", "/Dinos/Ptero"}}}}},
         {{"name", "Dinos"},
          {"position", {0, 50, 0}},
          {"children", {Dinosaur("Ptero", true), Dinosaur("Raptor"), Dinosaur("Trex")}}},
         {{"name", "Track"},
          {"children",
           {Marker("First", 10, "firstEvent"), Marker("Second", 20, "secondEvent"),
            Marker("Third", 30, "thirdEvent"), Marker("Plain", 40, nullptr)}}}});
}

// Drives the car through the marker at `path` and out again.
void Pass(RideWorld& world, const std::string& path) {
    // Moving the car far below afterwards ends the contact, so a later pass through the same
    // marker is a new entry.
    SceneObject& car = world.Object("/Car");
    car.SetPosition(world.Object(path).Position());
    world.Step(3);
    car.SetPosition({0, -100, 0});
    world.Step(3);
}

// "Dino:Trigger" for every trigger fired after the start-up's "Idle"s.
std::vector<std::string> Events(const RideWorld& world) {
    std::vector<std::string> out;
    for (const auto& e : world.trace.Named("animator.trigger")) {
        if (e.fields["trigger"] != "Idle") {
            const std::string path = e.fields["path"];
            // For "/Dinos/Ptero" the last slash is at index 6, so the name starts at 7; a path
            // without a slash would be kept whole.
            out.push_back(path.substr(path.rfind('/') + 1) + ":" +
                          e.fields["trigger"].get<std::string>());
        }
    }
    return out;
}

TEST(RideEventsTest, StartUpSendsEveryDinosaurToIdleInListOrder) {
    RideWorld world;
    world.Load(Ride("SteelCoasterEvents"));
    std::vector<std::string> idles;
    for (const auto& e : world.trace.Named("animator.trigger")) {
        idles.push_back(e.fields["path"].get<std::string>() + ":" +
                        e.fields["trigger"].get<std::string>());
    }
    // No step is taken after Load, so the Idle triggers must already have been sent when it
    // returns, without counting as ride events.
    EXPECT_EQ(idles, (std::vector<std::string>{"/Dinos/Ptero:Idle", "/Dinos/Raptor:Idle",
                                               "/Dinos/Trex:Idle"}));
    EXPECT_EQ(world.Get<RideEvents>("/Car").eventSatate, 0);
}

TEST(RideEventsTest, EachMarkerSendsTheRidesKeyToTheNextDinosaurOfTheList) {
    struct Case {
        const char* ride;
        std::vector<std::string> markers;
        std::vector<std::string> fired;
        int eventSatate;
        // Turns to 5 once a Fly is sent, whichever dinosaur gets it: in the CondorEvents row Fly
        // goes to Trex, yet Ptero ends at 5.
        float pteroSpeed;
    };
    // For StegoRideEvenets the Second marker fires nothing and leaves the count at 2. For
    // CondorEvents three events use up the list, so the repeated First and the Plain marker leave
    // it at 3.
    const Case cases[] = {
        {"SteelCoasterEvents",
         {"First", "Second", "Third"},
         {"Ptero:Fly", "Raptor:Attack", "Trex:Jump"},
         3,
         5},
        // The dinosaur is chosen by how many events came before, not by the kind.
        {"SteelCoasterEvents", {"Second"}, {"Ptero:Attack"}, 1, 0},
        {"StegoRideEvenets", {"First", "Third", "Second"}, {"Ptero:Fly", "Raptor:Roar"}, 2, 5},
        {"CondorEvents",
         {"Second", "Third", "First", "First", "Plain"},
         {"Ptero:Roar", "Raptor:Attack", "Trex:Fly"},
         3,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ride + std::string(" after ") + std::to_string(c.markers.size()));
        RideWorld world;
        world.Load(Ride(c.ride));
        for (const auto& m : c.markers) {
            Pass(world, "/Track/" + m);
        }
        EXPECT_EQ(Events(world), c.fired);
        EXPECT_EQ(world.Get<RideEvents>("/Car").eventSatate, c.eventSatate);
        EXPECT_FLOAT_EQ(world.Get<WalkForward>("/Dinos/Ptero").speed, c.pteroSpeed);
    }
}

TEST(RideEventsTest, TheFiredTriggersMoveTheDinosaursStates) {
    RideWorld world;
    world.Load(Ride("SteelCoasterEvents"));
    for (const char* m : {"First", "Second", "Third"}) {
        Pass(world, std::string("/Track/") + m);
    }
    EXPECT_TRUE(world.Get<Animator>("/Dinos/Ptero").CurrentState().HasName("Fly"));
    // These two are looked up in the trace, which still holds the state if the animator has moved
    // on since.
    EXPECT_GE(world.Count("animator.state", "state", "Attack"), 1);
    EXPECT_GE(world.Count("animator.state", "state", "Jump"), 1);
}

TEST(RideEventsTest, EventsPastTheEndOfTheListAndEmptyEntriesAreSkipped) {
    RideWorld world;
    json ride = Ride("SteelCoasterEvents");
    // Event 0 meets the null entry: nothing fires, but it is counted. Event 1, from Third, sends
    // Jump to Trex. The last marker finds the two-entry list used up and is not counted, so the
    // count ends at 2.
    ride[0]["components"][2]["animators"] = {nullptr, "/Dinos/Trex"};
    world.Load(ride);
    for (const char* m : {"Second", "Third", "Second"}) {
        Pass(world, std::string("/Track/") + m);
    }
    EXPECT_EQ(Events(world), (std::vector<std::string>{"Trex:Jump"}));
    EXPECT_EQ(world.Get<RideEvents>("/Car").eventSatate, 2);
}

}  // namespace
