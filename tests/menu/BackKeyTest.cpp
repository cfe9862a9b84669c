// The phone's back key, pressed through the input script as a player would:
// on the menu it closes what is open first and asks "Quit?" last; on a ride
// or in an episode it leaves for the menu by the scene's own way out.
#include <gtest/gtest.h>

#include <string>

#include "menu/MenuTestSupport.h"
#include "platform/core/SceneManager.h"
#include "platform/input/BackKey.h"
#include "platform/ui/CanvasGroup.h"
#include "settings/AdvertisingSettings.h"

using namespace platform;
using menutest::Visit;

namespace {

// Presses the back key `at` seconds into the run and runs half a second on.
void Back(Visit& visit, double at) {
    visit.Play(R"([{"at": )" + std::to_string(at) + R"(, "back": true}])");
    visit.world.RunUntil(at + 0.5);
}

std::string LastBy(const Visit& visit) {
    const auto presses = visit.Events("input.back");
    return presses.empty() || presses.back().fields["by"].is_null()
               ? ""
               : presses.back().fields["by"].get<std::string>();
}

TEST(BackKeyTest, OnTheMenuItClosesWhatIsOpenThenAsksBeforeQuitting) {
    Visit menu;
    menu.OpenFromSplash({{"FinishedAttractions", 1}, {"VisitCounter", 2}});
    auto& prompt = menu.Get<CanvasGroup>("/Canvas/RateUsPanel");
    ASSERT_EQ(prompt.Alpha(), 1.0f) << "the third visit shows the rating prompt";
    Back(menu, 4.0);
    EXPECT_EQ(LastBy(menu), "RateUSPanel");
    EXPECT_EQ(prompt.Alpha(), 0.0f) << "the prompt goes first";
    EXPECT_EQ(SceneManager::ActiveName(), "Menu");

    menu.Play(R"([{"at": 5.0, "tap": "SettingsButton"}])");
    menu.world.RunUntil(5.5);
    ASSERT_TRUE(menu.Object("/Canvas/Settings").ActiveInHierarchy());
    Back(menu, 6.0);
    EXPECT_EQ(LastBy(menu), "ScrollViewControll");
    menu.world.RunUntil(7.5);
    EXPECT_FALSE(menu.Object("/Canvas/Settings").ActiveInHierarchy()) << "then the panel";
    EXPECT_TRUE(menu.Object("/Canvas/Main").ActiveInHierarchy());

    Back(menu, 8.0);
    EXPECT_EQ(LastBy(menu), "QuitPrompt");
    EXPECT_TRUE(menu.Object("/Canvas/QuitPanel").ActiveSelf()) << "then \"Quit?\"";
    EXPECT_FALSE(BackKey::QuitRequested());
    Back(menu, 9.0);
    EXPECT_FALSE(menu.Object("/Canvas/QuitPanel").ActiveSelf()) << "back again: no, stay";
    EXPECT_FALSE(BackKey::QuitRequested());
    Back(menu, 10.0);
    menu.Play(R"([{"at": 11.0, "tap": "QuitYes"}])");
    menu.world.RunUntil(11.5);
    EXPECT_TRUE(BackKey::QuitRequested());
    EXPECT_EQ(menu.Events("app.quit").size(), 1u);
}

TEST(BackKeyTest, OnARideOrInAnEpisodeItLeavesForTheMenuByTheScenesWayOut) {
    struct Case {
        const char* scene;
        const char* by;
        const char* next;  // the scene it loads first (the park's way out passes "Black")
    };
    for (const Case c :
         {Case{"SteelCoaster", "VRBoardButton", "Menu"}, Case{"Wheel", "VRBoardButton", "Menu"},
          Case{"Epizode3", "VRSetupHybridScene", "Menu"},
          Case{"IslandPark", "Wybieraj", "Black"}}) {
        for (const int vr : {0, 1}) {
            SCOPED_TRACE(std::string(c.scene) + (vr ? " in VR" : " in 3D"));
            Visit visit;
            visit.Open(c.scene, {{"PrefVRMode", vr}, {"VRMode", vr}});
            zentik::AdvertisingSettings::interstitial_on_exit = false;
            Back(visit, 2.0);
            EXPECT_EQ(LastBy(visit), c.by);
            visit.world.RunUntil(4.0);
            const auto loads = visit.Values("scene.load", "scene");
            ASSERT_GE(loads.size(), 2u) << "the scene's own load, then the way out";
            EXPECT_EQ(loads[1], c.next);
            EXPECT_EQ(SceneManager::ActiveName(), "Menu");
            EXPECT_FALSE(BackKey::QuitRequested());
        }
    }
}

}  // namespace
