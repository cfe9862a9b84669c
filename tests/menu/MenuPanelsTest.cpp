// The menu's panels and the ride buttons of the menu, of the viewer's menu
// board and of the park's boards, with the ride order the remote settings give.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/MenuTestSupport.h"
#include "menu/SceneButtonInMenu.h"
#include "menu/SceneButtonInPark.h"
#include "platform/core/Paths.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Text.h"
#include "platform/vr_runtime/VRSettings.h"
#include "settings/GameSettings.h"
#include "vr/VR3DMenuButton.h"

using namespace platform;

namespace {

// One visit serves all the values, and no frame runs between setting the bar and reading the
// buttons: the choice has to take effect within SetValue itself.
TEST(MenuPanelsTest, TheScrollValuePicksOneMainButton) {
    struct Case {
        float value;
        int picked;  // 0 left (park), 1 middle (movie), 2 right (coasters)
    };
    // The values sit on both sides of each limit: 0.3 still belongs to the left button and 0.7
    // already to the right one, with 0.31 to 0.69 for the middle.
    const Case cases[] = {{0.0f, 0},  {0.3f, 0}, {0.31f, 1}, {0.5f, 1},
                          {0.69f, 1}, {0.7f, 2}, {1.0f, 2}};
    // The order must match the numbers in `picked`, as the loop below compares the two by index.
    const char* buttons[] = {"/Canvas/Main/ParkButton", "/Canvas/Main/MovieButton",
                             "/Canvas/Main/CoastersButton"};
    menutest::Visit visit;
    visit.Open("Menu");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Away first, so that every value is a change the bar reports.
        visit.Get<ScrollBar>("MainScrollBar").SetValue(c.value < 0.5f ? 1.0f : 0.0f);
        // The detour picks a different button from the expected one in each case: 0.31 goes by way
        // of 1.0 (right) and 0.5 by way of 0.0 (left). A bar that ignored the second value would
        // be noticed.
        visit.Get<ScrollBar>("MainScrollBar").SetValue(c.value);
        for (int i = 0; i < 3; ++i) {
            // Button and VR3DMenuButton each hold their own flag, and both must agree, or taps and
            // gazes would find different buttons open.
            const bool picked = i == c.picked;
            EXPECT_EQ(visit.Get<Button>(buttons[i]).Interactable(), picked) << buttons[i];
            EXPECT_EQ(visit.Get<VR3DMenuButton>(buttons[i]).interactable, picked) << buttons[i];
            EXPECT_FLOAT_EQ(visit.Object(buttons[i]).LocalScale().x, picked ? 1.1f : 1.0f);
        }
    }
}

// The ride buttons of the menu, of the viewer's menu board and of the park's
// three boards (seven, six and six rides), read alike.
struct RideBoard {
    // Also decides in SceneOf which component type the buttons carry.
    const char* scene;
    const char* buttonPath;    // followed by the button's number; "" for the park's boards
    const char* wheelCaption;  // the catalogue's caption of "Wheel"
    // Ride numbers run on across the park's boards and have two digits there: 8 gives
    // "/Boards/Board2/Ride08" and 19 gives "/Boards/Board3/Ride19". The other scenes simply append
    // the number.
    std::string Path(int n) const {
        if (*buttonPath) {
            return buttonPath + std::to_string(n);
        }
        const int board = n <= 7 ? 1 : n <= 13 ? 2 : 3;
        return "/Boards/Board" + std::to_string(board) + "/Ride" + (n < 10 ? "0" : "") +
               std::to_string(n);
    }
    // The viewer's menu board uses the park's button component, so "Menu" alone takes the first
    // branch.
    std::string SceneOf(menutest::Visit& visit, int n) const {
        if (std::string(scene) == "Menu") {
            return visit.Get<SceneButtonInMenu>(Path(n)).sceneName;
        }
        return visit.Get<SceneButtonInPark>(Path(n)).sceneName;
    }
    // The caption's child object is called "Label" on the park's boards and "Text" elsewhere; an
    // empty buttonPath marks the park.
    std::string CaptionOf(menutest::Visit& visit, int n) const {
        const char* caption = *buttonPath ? "/Text" : "/Label";
        return visit.Get<Text>(Path(n) + caption).GetText();
    }
    // The name of the picture the button shows, "" for none.
    std::string PictureOf(menutest::Visit& visit, int n) const {
        const auto& picture = visit.Get<Image>(Path(n) + "/Picture").Picture();
        return picture ? picture->name : "";
    }
};

// Every order is tried on all three boards, each time in a new visit. The default case relies on
// that visit starting from the default order, since the case before it may have left another in
// the static list.
TEST(MenuPanelsTest, RideButtonsFollowTheRemoteOrderAsFarAsItGoes) {
    struct Case {
        const char* name;
        std::vector<std::string> order;                     // empty: the order before any fetch
        std::vector<std::pair<int, const char*>> expected;  // button number, scene
        const char* logged;
    };
    // Names go by position. Two names fill buttons 1 and 2, and button 3 keeps its default,
    // RollerCoaster. An unknown second name leaves StegoRide on button 2, while the third name
    // still lands on button 3 and does not move up.
    const Case cases[] = {
        {"the default order", {}, {{1, "Condor"}, {2, "StegoRide"}, {19, "BumperCars"}}, nullptr},
        {"fewer names than buttons",
         {"Wheel", "Condor"},
         {{1, "Wheel"}, {2, "Condor"}, {3, "RollerCoaster"}, {19, "BumperCars"}},
         nullptr},
        {"a name the catalogue lacks leaves its button",
         {"Teacup", "Atlantis", "Wheel"},
         {{1, "Teacup"}, {2, "StegoRide"}, {3, "Wheel"}, {4, "SteelCoaster"}},
         "Null at: Atlantis"},
    };
    const RideBoard boards[] = {{"Menu", "/Canvas/Coasters/RideButton", "Wheel"},
                                {"MenuVR", "/Board/RideButton", "Wheel"},
                                {"IslandPark", "", "Big Wheel"}};
    for (const RideBoard& board : boards) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(board.scene) + ": " + c.name);
            menutest::Visit visit;
            // As the remote settings group leaves it after a fetch.
            if (!c.order.empty()) {
                zentik::GameSettings::coasters_order = c.order;
            }
            // The order has to be in place before this, because the buttons take their rides from
            // it as the scene opens.
            visit.Open(board.scene);
            for (const auto& [n, scene] : c.expected) {
                EXPECT_EQ(board.SceneOf(visit, n), scene) << "button " << n;
                EXPECT_EQ(board.PictureOf(visit, n), std::string("rides/") + scene)
                    << "button " << n << " shows its ride";
            }
            // Just the case with two names has this size; there button 1 is "Wheel" and button 3
            // the default "RollerCoaster". The captions differ from the scene names, which shows
            // that they come from the catalogue.
            if (c.order.size() == 2) {
                EXPECT_EQ(board.CaptionOf(visit, 1), board.wheelCaption);
                EXPECT_EQ(board.CaptionOf(visit, 3), "Roller Coaster");
            }
            // One unknown name gives one message for the whole board, not one for each button.
            if (c.logged) {
                EXPECT_EQ(visit.world.log.Count(c.logged), 1);
            }
        }
    }
}

// Walks the ride order that a new world starts with, so a ride added there without a picture fails
// here.
TEST(MenuPanelsTest, EveryRideHasAShippedPictureSmallEnoughForTheBrowsersDownload) {
    testutil::TestWorld world;
    for (const std::string& scene : zentik::GameSettings::coasters_order) {
        SCOPED_TRACE(scene);
        std::string error;
        auto picture = Texture::Find("rides/" + scene, &error);
        // Stops at a missing picture, because the checks below read through the pointer.
        ASSERT_NE(picture, nullptr) << error;
        EXPECT_EQ(picture->width, 160);
        EXPECT_EQ(picture->height, 90);
        // The limit is on the file as stored, 16384 bytes, and the size must stay below it.
        EXPECT_LT(std::filesystem::file_size(Paths::Assets() / picture->file), 16 * 1024)
            << picture->file;
    }
}

// The order is set before the scene opens, so that RideButton1 stands for "Wheel". The gaze starts
// at 1.0 and one second of dwell ends at 2.0, which leaves 0.2 s for the load; the menu's longer
// dwell of 1.65 s would miss the check at 2.2.
TEST(MenuPanelsTest, TheViewersBoardLoadsTheChosenRideAtOnce) {
    menutest::Visit visit;
    zentik::GameSettings::coasters_order = {"Wheel", "Condor"};
    visit.Open("MenuVR", {{"VRMode", 1}});
    visit.Play(R"([{"at": 1.0, "gaze": "RideButton1"}])");
    visit.world.RunUntil(2.2);
    EXPECT_EQ(SceneManager::ActiveName(), "Wheel") << "one second of dwell, then the load";
}

TEST(MenuPanelsTest, TheViewersBoardSwitchesCaptionsByGazeInVRAndByTapIn3D) {
    for (int vr : {1, 0}) {
        SCOPED_TRACE(vr ? "VR" : "3D");
        menutest::Visit visit;
        // Both mode keys get the same value, so that the board and the menu settings cannot
        // disagree about the mode.
        visit.Open("MenuVR", {{"VRMode", vr}, {"PrefVRMode", vr}});
        EXPECT_EQ(visit.Get<Text>("/Board/CaptionsButton/Text").GetText(), "Captions: off");
        // The way of choosing follows the mode. The gaze is taken away after 1.5 s, and the
        // captions must have switched an odd number of times to end up on.
        visit.Play(
            vr ? R"([{"at": 1.0, "gaze": "/Board/CaptionsButton"}, {"at": 2.5, "gaze": null}])"
               : R"([{"at": 1.0, "tap": "/Board/CaptionsButton"}])");
        visit.world.RunUntil(3.0);
        EXPECT_EQ(PreferenceStore::Current().GetInt("Captions", 0), 1);
        EXPECT_EQ(visit.Get<Text>("/Board/CaptionsButton/Text").GetText(), "Captions: on");
    }
}

TEST(MenuPanelsTest, AStoredVRChoiceBringsTheMenuUpInVRWhereTheGazeChooses) {
    // "PrefVRMode" alone, as `--pref PrefVRMode=1` stores it: the menu follows
    // that key, not the older "VRMode" of the viewer's board.
    menutest::Visit visit;
    visit.OpenFromSplash({{"PrefVRMode", 1}});
    // Times count from the start of the run: the splash has already used 3.5 s, so this adds half
    // a second.
    visit.world.RunUntil(4.0);
    EXPECT_EQ(VRSettings::LoadedDeviceName(), "cardboard");
    EXPECT_TRUE(visit.Object("/PlayerVR").ActiveSelf());
    EXPECT_FALSE(visit.Object("/Player3D").ActiveSelf());
    // The dwell of 1.65 s ends at about 6.15, well before the gaze leaves at 7.0.
    visit.Play(R"([{"at": 4.5, "gaze": "/Canvas/Main/MovieButton"}, {"at": 7.0, "gaze": null}])");
    visit.world.RunUntil(7.5);
    EXPECT_TRUE(visit.Object("/Canvas/Movie").ActiveSelf()) << "a resting gaze chose the movies";
}

// The boards of open episodes can be chosen, as many as "DayCount" says (or
// the calendar, on its first day 3); the others show, locked.
TEST(MenuPanelsTest, TheMoviePanelOpensAsManyBoardsAsDayCountSays) {
    struct Case {
        const char* name;
        int dayCount;  // -1: not stored
        int open;
    };
    // A stored 5 stands although the calendar alone would give 3 on its first day, 20 is held to
    // the twelve boards there are, and a stored 0 counts like no value at all.
    const Case cases[] = {{"a fresh installation", -1, 3},
                          {"five days", 5, 5},
                          {"more days than boards", 20, 12},
                          {"none stored: the calendar's first day", 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menutest::Visit visit;
        // The -1 means that the key is left out; it is not itself stored.
        if (c.dayCount >= 0) {
            visit.Open("Menu", {{"DayCount", c.dayCount}});
        } else {
            visit.Open("Menu");
        }
        visit.Play(R"([{"at": 0.5, "tap": "MovieButton"}])");
        visit.world.RunUntil(0.6);
        ASSERT_TRUE(visit.Object("/Canvas/Movie").ActiveInHierarchy());
        int open = 0;
        for (int n = 1; n <= 12; ++n) {
            const std::string board = "/Canvas/Movie/Epizode" + std::to_string(n);
            EXPECT_TRUE(visit.Object(board).ActiveSelf()) << board;
            const bool usable = visit.Get<VR3DMenuButton>(board).interactable;
            // Checks each board by its number, so the open ones must be the first in the row: with
            // 5, boards 1 to 5 and not just some five of them.
            EXPECT_EQ(usable, n <= c.open) << board;
            open += usable ? 1 : 0;
        }
        EXPECT_EQ(open, c.open);
    }
}

}  // namespace
