/*
 * Rides the SteelCoaster scene in a simulated world and judges it from outside: by the seat's
 * position, the recorded trace events and the name of the active scene. Creating a
 * SteelCoasterWorld stores the display mode, loads the scene and runs one frame, so a test begins
 * with the train standing in the station. From there the tests press the buttons on the rider's
 * board by touch and move the world's clock on by frames or up to a given time. The trace keeps
 * growing across scene reloads within a test, so counts cover everything since the world was made.
 */
#include <gtest/gtest.h>

#include "platform/animation/ClipPlayer.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/VRSettings.h"
#include "rides/AnimationDelay.h"
#include "rides/CoasterControllerSWLXR.h"
#include "rides/RideControll.h"
#include "rides/RideWorld.h"
#include "paths/WalkForward.h"

using namespace platform;
using ridetest::RideWorld;

namespace {

// The trailing slash lets Tap append a bare button name: "StartButton" becomes
// "/Coaster/Train/Cart1/Board/StartButton".
const char kBoard[] = "/Coaster/Train/Cart1/Board/";

struct SteelCoasterWorld : RideWorld {
    explicit SteelCoasterWorld(int vrMode = 0) {
        // Both keys are written before the load, so that whatever reads them while the scene
        // starts already finds the wanted mode. Written later, the scene would have started in
        // whatever mode was stored before.
        PreferenceStore::Current().SetInt("PrefVRMode", vrMode);
        PreferenceStore::Current().SetInt("VRMode", vrMode);
        SceneManager::Load("SteelCoaster");
        Step();
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the function
        // and cannot be used in a constructor.
        EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster") << LogText();
    }
    // "Dinosaur:Trigger" for the triggers after the start-up's "Idle"s.
    std::vector<std::string> DinosaurEvents() const {
        std::vector<std::string> out;
        for (const auto& e : trace.Named("animator.trigger")) {
            const std::string path = e.fields["path"];
            // rfind with position 0 is a starts-with test. "/Dinosaurs/" is 11 characters long, so
            // substr(11) leaves the object's name: the path "/Dinosaurs/Raptor" with the trigger
            // "Attack" gives "Raptor:Attack".
            if (path.rfind("/Dinosaurs/", 0) == 0 && e.fields["trigger"] != "Idle") {
                out.push_back(path.substr(11) + ":" + e.fields["trigger"].get<std::string>());
            }
        }
        return out;
    }
    void Tap(const std::string& button) { Pointer::Touch().Tap(&Object(kBoard + button)); }
};

TEST(SteelCoasterSceneTest, OneTrainRidesOneLapFromTheStationBackToRestInIt) {
    SteelCoasterWorld world;
    world.Step(60);
    auto& coaster = world.Get<CoasterControllerSWLXR>("/Coaster");
    EXPECT_FALSE(coaster.Enabled());
    // The rider's train, then the second train that runs the lap ahead of it.
    ASSERT_EQ(coaster.trainIndices, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    SceneObject& seat = world.Object("/Coaster/Train/Cart1");
    const glm::vec3 station = seat.Position();
    world.Tap("StartButton");
    const double started = world.Now();
    // The lap's length is read from the scene and checked against the first cart's clip, so the
    // times below follow the data when the track's animation is changed.
    const float lap = world.Get<RideControll>("/RideControl").time;
    EXPECT_FLOAT_EQ(lap, coaster.cartAnimations[0]->States().front().Clip().Length());
    world.RunUntil(started + lap / 2);
    EXPECT_GT(glm::length(seat.Position() - station), 20.0f) << "out on the track";
    // Five seconds past the lap's end leave room for the train to come to rest.
    world.RunUntil(started + lap + 5.0);
    EXPECT_LT(glm::length(seat.Position() - station), 1e-3f) << "back in the station";
    const glm::vec3 after = seat.Position();
    world.Step(120);
    EXPECT_EQ(seat.Position(), after) << "and it stays there";
    // The loop stops at cart 2, since carts 3 to 5 belong to the second train. It compares the
    // pairs 0-1 and 1-2.
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_NEAR(glm::distance(coaster.cartAnimations[k]->Owner().Position(),
                                  coaster.cartAnimations[k - 1]->Owner().Position()),
                    2.6f, 0.05f)
            << "the carts stop behind one another";
    }
}

TEST(SteelCoasterSceneTest, TheTrainsHoldAtTheStationUntilTheBoardStartsThem) {
    SteelCoasterWorld world;
    SceneObject& seat = world.Object("/Coaster/Train/Cart1");
    const glm::vec3 station = seat.Position();
    // Twenty seconds without a tap show that neither the train nor a dinosaur starts by itself.
    world.RunUntil(20.0);
    EXPECT_EQ(seat.Position(), station) << "no ride before the start";
    EXPECT_EQ(world.DinosaurEvents().size(), 0u);
    world.Tap("StartButton");
    world.Step(120);
    EXPECT_GT(glm::length(seat.Position() - station), 2.0f) << "easing out of the station";
}

TEST(SteelCoasterSceneTest, TheRideWakesThePterosaurTheRaptorAndTheTrexInTurn) {
    SteelCoasterWorld world;
    world.Tap("StartButton");
    world.RunUntil(45.0);
    // The vectors are compared element by element, so the order of the events counts, and so would
    // a cue sent twice.
    EXPECT_EQ(world.DinosaurEvents(),
              (std::vector<std::string>{"Pterodaktyl:Fly", "Raptor:Attack", "Trex:Jump"}));
    EXPECT_FLOAT_EQ(world.Get<WalkForward>("/Dinosaurs/Pterodaktyl").speed, 5.0f);
    for (const char* path : {"/Track/FlyMarker", "/Track/AttackMarker", "/Track/JumpMarker",
                             "/Track/CaveDoorVolume", "/Ambience"}) {
        EXPECT_EQ(world.Count("audio.play", "path", path), 1) << path;
    }
    EXPECT_EQ(world.Count("animator.trigger", "trigger", "OpenRaptorCave"), 1);
    EXPECT_EQ(world.Count("animator.trigger", "trigger", "OpenTrexCave"), 1);
    EXPECT_EQ(world.Count("clip.play", "path", "/RaptorCave/Door"), 1);
    EXPECT_EQ(world.Count("animator.param", "name", "Awake"), 1);
}

TEST(SteelCoasterSceneTest, TheBoardStartsTheRideOnceRidesAgainByReloadingAndLeavesForTheMenu) {
    SteelCoasterWorld world;
    world.Step(30);
    world.Tap("StartButton");
    world.Step(30);
    // A second tap during the ride must change nothing: the music's play count below stays at 1.
    world.Tap("StartButton");
    world.Step();
    EXPECT_EQ(world.Count("audio.play", "path", "/Coaster/Train/Cart1/Music"), 1);

    world.RunUntil(23.0);
    EXPECT_EQ(world.DinosaurEvents().size(), 1u);
    // Counted just before the restart, so the check below measures the one reload and not the
    // loads made earlier.
    const int loads = world.Count("scene.load", "scene", "SteelCoaster");
    world.Tap("StartButton");  // riding in 3D the board is small: a tap brings it back first
    world.Step(30);
    world.Tap("RestartButton");
    world.Step(6);
    EXPECT_EQ(world.Count("scene.load", "scene", "SteelCoaster"), loads + 1) << "a reload";
    EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster");
    // Looked up after the reload, because the objects found before it belong to the scene that was
    // replaced.
    auto& coaster = world.Get<CoasterControllerSWLXR>("/Coaster");
    EXPECT_EQ(coaster.cartAnimations[0]->States().front().Time(), 0.0f) << "back at the station";
    EXPECT_FALSE(world.Get<RideControll>("/RideControl").locked) << "and ready to start again";
    world.Tap("StartButton");
    world.Step(2);
    // The trace spans both rides, so 2 means one start of the music per ride.
    EXPECT_EQ(world.Count("audio.play", "path", "/Coaster/Train/Cart1/Music"), 2);

    world.Tap("MenuButton");
    world.Step(6);
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");
}

TEST(SteelCoasterSceneTest, InVRModeTheRiderSeesThroughTheViewer) {
    SteelCoasterWorld world(1);
    world.Step(10);
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "cardboard");
    EXPECT_TRUE(world.Object("/Coaster/Train/Cart1/PlayerVR").ActiveSelf());
    EXPECT_FALSE(world.Object("/Coaster/Train/Cart1/Player3D").ActiveSelf());
}

}  // namespace
