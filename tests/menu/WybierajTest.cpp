/*
 * Drives the Wybieraj component through whole menu visits on a simulated clock and checks what it
 * left behind in the event trace, the active scene and the player rig. Each test builds its own
 * Visit, opens a scene in it, runs the world to chosen times and then reads scene or device events
 * back. The first two tests cover timed exits to the Black scene, the third how the scene name and
 * the stored VRMode together decide which controls are on, and the last an exit asked for by a
 * call.
 */
#include <gtest/gtest.h>

#include "menu/MenuTestSupport.h"
#include "menu/Wybieraj.h"
#include "platform/movers/CharacterController.h"
#include "platform/movers/FirstPersonController.h"
#include "platform/render/Screen.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

namespace {

TEST(WybierajTest, EachEpisodeEndsTwoSecondsAfterItsDurationInTheBlackScene) {
    struct Case {
        const char* scene;
        double blackAfter;  // seconds from the scene's start
    };
    const Case cases[] = {{"Epizode1", 122}, {"Epizode2", 55},   {"Epizode3", 27},
                          {"Epizode4", 102}, {"Epizode5", 92},   {"Epizode6", 127.5},
                          {"Epizode7", 37},  {"Epizode8", 52},   {"Epizode9", 75},
                          {"Epizode10", 55}, {"Epizode11", 126}, {"Epizode12", 63.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        menutest::Visit visit;
        visit.Open(c.scene);
        // The offsets in the table count from the latest activation, so the start time is read
        // from the trace and not taken to be 0.
        const double started = visit.Events("scene.active").back().time;
        EXPECT_EQ(Screen::TargetFrameRate(), 60);
        EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
        visit.world.RunUntil(started + c.blackAfter - 0.1);
        EXPECT_TRUE(visit.Events("scene.load", "scene", "Black").empty()) << "not before its time";
        // The extra 1.5 s leaves room for the Black scene to load and hand over to Menu, which is
        // checked below.
        visit.world.RunUntil(started + c.blackAfter + 1.5);
        auto black = visit.Events("scene.load", "scene", "Black");
        ASSERT_EQ(black.size(), 1u);
        // Offsets in half seconds are whole numbers of 1/60 s frames (63.5 s is 3810 of them), so
        // this tolerance does not let the load slip by even one frame.
        EXPECT_NEAR(black[0].time - started, c.blackAfter, 1e-6);
        EXPECT_EQ(black[0].fields["mode"], "background");
        EXPECT_EQ(SceneManager::ActiveName(), "Menu") << "the black scene leads back by itself";
    }
}

TEST(WybierajTest, AScenesNotInTheTableNeverLeaveByThemselves) {
    for (const char* scene : {"MenuVR", "Menu"}) {
        SCOPED_TRACE(scene);
        menutest::Visit visit;
        visit.Open(scene);
        // 130 s is past the longest entry in the table above, 127.5 s, so a wrongly applied
        // episode timer would have fired by now.
        visit.world.RunUntil(130.0);
        EXPECT_EQ(SceneManager::ActiveName(), scene);
        EXPECT_TRUE(visit.Events("scene.load", "scene", "Black").empty());
    }
}

// A player rig as the scenes have it: the character controller and the
// first-person controller off, the 3D control object hidden, the stick shown.
const char* kRigScene = R"({"objects": [
    {"name": "Chooser", "components": [{"type": "Wybieraj", "FPSControl": "/Player/FPSControl",
        "StickControl": "/Player/Stick", "FPSControllerModule": "/Player"}]},
    {"name": "Player", "components": [
        {"type": "CharacterController", "enabled": false},
        {"type": "FirstPersonController", "enabled": false}],
     "children": [{"name": "FPSControl", "active": false},
                  {"name": "Stick", "components": [{"type": "VirtualStick"}]}]}]})";

// The rig starts with both controllers disabled, FPSControl inactive and the stick active. A true
// in the first three columns therefore proves something was switched on, and a false for the stick
// that it was switched off.
TEST(WybierajTest, SetsThePlayersControlsUpForTheStoredMode) {
    struct Case {
        const char* scene;
        int vrMode;
        bool characterController, fpsController, fpsControl, stick;
    };
    const Case cases[] = {
        {"IslandPark", 0, true, true, true, true},   {"Epizode2", 0, false, true, true, true},
        {"Epizode2", 1, false, false, false, false}, {"MenuVR", 1, false, false, false, true},
        {"IslandPark", 2, true, true, true, true},  // only 1 means VR mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " VRMode " + std::to_string(c.vrMode));
        menutest::Visit visit;
        // The same rig is opened under different scene names, so differences between rows come
        // only from the name and the stored mode.
        visit.OpenFile(c.scene, kRigScene, {{"VRMode", c.vrMode}});
        EXPECT_EQ(visit.Get<Wybieraj>("Chooser").VRMode, c.vrMode == 1);
        // The scene data sets no field called FPSCharCon, so this checks that the component filled
        // it in by itself.
        EXPECT_EQ(visit.Get<Wybieraj>("Chooser").FPSCharCon.Get(), &visit.Object("Player"));
        EXPECT_EQ(visit.Get<CharacterController>("Player").Enabled(), c.characterController);
        EXPECT_EQ(visit.Get<FirstPersonController>("Player").Enabled(), c.fpsController);
        EXPECT_EQ(visit.Object("/Player/FPSControl").ActiveSelf(), c.fpsControl);
        EXPECT_EQ(visit.Object("/Player/Stick").ActiveSelf(), c.stick);
    }
}

TEST(WybierajTest, ItsWayOutGoesThroughBlackWithTheDeviceStillLoaded) {
    menutest::Visit visit;
    visit.Open("Epizode4", {{"VRMode", 1}});
    visit.world.RunUntil(1.0);
    // Epizode4 would leave on its own only after 102 s, so a Black load at 1 s can come only from
    // this call.
    SceneObject::Find("Episode")->GetComponent<Wybieraj>()->ExitToMenu();
    visit.world.RunUntil(2.5);
    EXPECT_EQ(visit.Values("scene.active", "scene"),
              (std::vector<nlohmann::json>{"Epizode4", "Black", "Menu"}));
    auto black = visit.Events("scene.load", "scene", "Black");
    ASSERT_EQ(black.size(), 1u);
    // The tolerance is a little over one frame (1/60 s is about 0.017 s).
    EXPECT_NEAR(black[0].time, 1.0, 0.02) << "at once";
    // This exit replaces the running scene, whereas the timed exit in the first test loads Black
    // in the background.
    EXPECT_EQ(black[0].fields["mode"], "single");
    // An event that names another device is accepted only if it comes later than the load of
    // Black.
    for (const auto& device : visit.Events("vr.device")) {
        EXPECT_TRUE(device.fields["name"] == "cardboard" || device.time > black[0].time)
            << "the device stays loaded into the black scene";
    }
}

}  // namespace
