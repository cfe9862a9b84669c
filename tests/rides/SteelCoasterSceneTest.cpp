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
#include "rides/WalkForward.h"

using namespace platform;
using ridetest::RideWorld;

namespace {

const char kBoard[] = "/Coaster/Train/Cart1/Board/";

struct SteelCoasterWorld : RideWorld {
    explicit SteelCoasterWorld(int vrMode = 0) {
        PreferenceStore::Current().SetInt("PrefVRMode", vrMode);
        PreferenceStore::Current().SetInt("VRMode", vrMode);
        SceneManager::Load("SteelCoaster");
        Step();
        EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster") << LogText();
    }
    // "Dinosaur:Trigger" for the triggers after the start-up's "Idle"s.
    std::vector<std::string> DinosaurEvents() const {
        std::vector<std::string> out;
        for (const auto& e : trace.Named("animator.trigger")) {
            const std::string path = e.fields["path"];
            if (path.rfind("/Dinosaurs/", 0) == 0 && e.fields["trigger"] != "Idle") {
                out.push_back(path.substr(11) + ":" + e.fields["trigger"].get<std::string>());
            }
        }
        return out;
    }
    void Tap(const std::string& button) { Pointer::Touch().Tap(&Object(kBoard + button)); }
};

TEST(SteelCoasterSceneTest, TwoMoreTrainsRunAQuarterAndAHalfOfTheRideAhead) {
    SteelCoasterWorld world;
    world.Step(60);
    auto& coaster = world.Get<CoasterControllerSWLXR>("/Coaster");
    EXPECT_FALSE(coaster.Enabled());
    ASSERT_EQ(coaster.trainIndices, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    const float lead = coaster.cartAnimations[0]->States().front().Time();
    for (size_t k = 0; k < coaster.cartAnimations.size(); ++k) {
        ClipPlayer& cart = *coaster.cartAnimations[k];
        EXPECT_FLOAT_EQ(cart.Owner().GetComponent<AnimationDelay>()->delay,
                        24.25f * float(coaster.trainIndices[k]));
        EXPECT_NEAR(cart.States().front().Time() - lead, 24.25f * float(coaster.trainIndices[k]),
                    1.5f / 60)
            << cart.Owner().Path();
    }
}

TEST(SteelCoasterSceneTest, TheTrainsHoldAtTheStationUntilTheBoardStartsThem) {
    SteelCoasterWorld world;
    SceneObject& seat = world.Object("/Coaster/Train/Cart1");
    const glm::vec3 station = seat.Position();
    world.RunUntil(20.0);
    EXPECT_EQ(seat.Position(), station) << "no ride before the start";
    EXPECT_EQ(world.DinosaurEvents().size(), 0u);
    auto& coaster = world.Get<CoasterControllerSWLXR>("/Coaster");
    const float ahead = coaster.cartAnimations[3]->States().front().Time();
    EXPECT_FLOAT_EQ(ahead, 24.25f) << "the trains ahead wait where they stand";
    world.Tap("StartButton");
    world.Step(60);
    EXPECT_GT(glm::length(seat.Position() - station), 1.0f);
    EXPECT_NEAR(coaster.cartAnimations[3]->States().front().Time(), ahead + 1.0f, 2.0f / 60);
}

TEST(SteelCoasterSceneTest, TheRideWakesThePterosaurTheRaptorAndTheTrexInTurn) {
    SteelCoasterWorld world;
    world.Tap("StartButton");
    world.RunUntil(45.0);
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
    world.Tap("StartButton");
    world.Step();
    EXPECT_EQ(world.Count("audio.play", "path", "/Coaster/Train/Cart1/Music"), 1);
    EXPECT_FLOAT_EQ(world.Get<RideControll>("/RideControl").time, 120.0f) << "one lap";

    world.RunUntil(15.0);
    EXPECT_EQ(world.DinosaurEvents().size(), 1u);
    const int loads = world.Count("scene.load", "scene", "SteelCoaster");
    world.Tap("RestartButton");
    world.Step(6);
    EXPECT_EQ(world.Count("scene.load", "scene", "SteelCoaster"), loads + 1) << "a reload";
    EXPECT_EQ(SceneManager::ActiveName(), "SteelCoaster");
    auto& coaster = world.Get<CoasterControllerSWLXR>("/Coaster");
    EXPECT_EQ(coaster.cartAnimations[0]->States().front().Time(), 0.0f) << "back at the station";
    EXPECT_FALSE(world.Get<RideControll>("/RideControl").locked) << "and ready to start again";
    world.Tap("StartButton");
    world.Step(2);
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
