// The rating prompt over a series of menu visits.
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "engagement/EngagementWorld.h"
#include "engagement/RateUS.h"
#include "platform/core/PreferenceStore.h"
#include "platform/ui/CanvasGroup.h"
#include "settings/Calendar.h"
#include "settings/RateSettings.h"

using engagementtest::MenuWorld;
using namespace platform;

namespace {

constexpr const char* kPanel = "/Canvas/RateUsPanel";

// An alpha of exactly 1 counts as shown, so a half-faded panel counts as hidden and must let the
// pointer through as well. A mismatch records a failure here without ending the test.
bool PromptShown(MenuWorld& menu) {
    auto& group = menu.Get<CanvasGroup>(kPanel);
    EXPECT_EQ(group.Alpha() == 1.0f, group.BlocksRaycasts()) << "opacity and pointer agree";
    return group.Alpha() == 1.0f;
}

// The visits (from 1) on which the prompt showed, over `visits` menu visits.
std::vector<int> ShownOn(MenuWorld& menu, int visits) {
    std::vector<int> shown;
    for (int visit = 1; visit <= visits; ++visit) {
        // This runs before each visit, the first included. Without it, showings on neighbouring
        // visits, such as 3 and 4 with a setting of 1, would run into the three-day gap that a
        // later test checks.
        MenuWorld::DaysLater();
        if (visit == 1) {
            menu.Open("Menu");
        } else {
            menu.VisitMenuAgain();
        }
        if (PromptShown(menu)) {
            shown.push_back(visit);
        }
    }
    return shown;
}

TEST(RateUSTest, ThePromptShowsOnEveryNthVisitFromTheThird) {
    struct Case {
        int every;
        std::vector<int> shown;  // over 9 visits
    };
    // The third visit is a floor, and from there multiples of the setting count: 2 passes over
    // visit 2 and gives 4, 6 and 8. Zero gives no prompt, -3 acts like 3, and 5 shows once because
    // 10 lies past the ninth visit.
    const Case cases[] = {{3, {3, 6, 9}},  {1, {3, 4, 5, 6, 7, 8, 9}},
                          {0, {}},         {2, {4, 6, 8}},
                          {-3, {3, 6, 9}}, {5, {5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rate_show_every_menu " + std::to_string(c.every));
        MenuWorld menu;
        zentik::RateSettings::rate_show_every_menu = c.every;
        EXPECT_EQ(ShownOn(menu, 9), c.shown);
        // Counting does not depend on showing: the counter reaches 9 even in the case with setting
        // 0.
        EXPECT_EQ(MenuWorld::Preferences().GetInt("VisitCounter"), 9);
    }
}

TEST(RateUSTest, WithoutAGyroscopeThePromptNeverShowsButVisitsAreCountedAndSaved) {
    MenuWorld menu;
    menu.device->hasGyroscope = false;
    EXPECT_EQ(ShownOn(menu, 6), std::vector<int>{});
    EXPECT_EQ(MenuWorld::Preferences().GetInt("VisitCounter"), 6);
    // A second store over the same file sees what was written to disk, not what the running game
    // still holds in memory.
    PreferenceStore reread(PreferenceStore::Current().File());
    reread.Load();
    EXPECT_EQ(reread.GetInt("VisitCounter"), 6) << "saved at each visit";
}

TEST(RateUSTest, AVisitCounterAtTheIntegerLimitStaysThere) {
    MenuWorld menu;
    // Adding one to this value would overflow a signed int, so the counter has to stop here, both
    // on opening and on the next visit.
    menu.OpenFromSplash({{"VisitCounter", std::numeric_limits<int>::max()}});
    EXPECT_EQ(MenuWorld::Preferences().GetInt("VisitCounter"), std::numeric_limits<int>::max());
    menu.VisitMenuAgain();
    EXPECT_EQ(MenuWorld::Preferences().GetInt("VisitCounter"), std::numeric_limits<int>::max());
}

TEST(RateUSTest, RatingOpensTheOwnStorePageAndEndsThePromptForGood) {
    MenuWorld menu;
    EXPECT_EQ(ShownOn(menu, 3), std::vector<int>{3});
    menu.Tap("RateUsButton");
    EXPECT_EQ(menu.device->OpenedUrls(),
              std::vector<std::string>{"market://details?id=com.ambertailgames.dinoparkvr"});
    EXPECT_EQ(MenuWorld::Preferences().GetInt("Rate"), 1);
    EXPECT_TRUE(PromptShown(menu)) << "open until closed";
    menu.Tap("RateUsClose");
    EXPECT_FALSE(PromptShown(menu));
    // Visits 6, 9 and 12 fall on the every-third rule, so it is the stored Rate of 1 that keeps
    // the prompt away.
    for (int visit = 4; visit <= 12; ++visit) {
        MenuWorld::DaysLater();
        menu.VisitMenuAgain();
        EXPECT_FALSE(PromptShown(menu)) << "visit " << visit;
    }
    EXPECT_EQ(MenuWorld::Preferences().GetInt("VisitCounter"), 12);
}

TEST(RateUSTest, ClosingLeavesThePromptForALaterVisit) {
    MenuWorld menu;
    EXPECT_EQ(ShownOn(menu, 3), std::vector<int>{3});
    menu.Tap("RateUsClose");
    EXPECT_FALSE(PromptShown(menu));
    menu.Tap("RateUsButton");
    EXPECT_TRUE(menu.device->OpenedUrls().empty()) << "a hidden prompt lets the pointer through";
    // Visit 6 is the next multiple of three. Closing left Rate at 0, so the prompt may return.
    for (int visit = 4; visit <= 6; ++visit) {
        MenuWorld::DaysLater();
        menu.VisitMenuAgain();
    }
    EXPECT_TRUE(PromptShown(menu));
    EXPECT_EQ(MenuWorld::Preferences().GetInt("Rate"), 0);
}

// The shipped rule (every third visit) waits for a ride or an episode seen to
// its end, and then shows the prompt at most once in three days.
TEST(RateUSTest, ThePromptWaitsForAFinishedRideAndThreeDaysBetweenShowings) {
    MenuWorld menu;
    menu.Open("Menu");
    // Visits 3 and 6 are due by count, so the missing finished ride is what holds the prompt back.
    for (int visit = 2; visit <= 6; ++visit) {
        menu.VisitMenuAgain();
        EXPECT_FALSE(PromptShown(menu)) << "visit " << visit << ": nothing finished yet";
    }
    MenuWorld::Preferences().SetInt("FinishedAttractions", 1);
    for (int visit = 7; visit <= 9; ++visit) {
        menu.VisitMenuAgain();
    }
    EXPECT_TRUE(PromptShown(menu)) << "visit 9, after a finished ride";
    // The fallback of -1 keeps a missing key from passing for a stored day.
    const int day = MenuWorld::Preferences().GetInt("RatePromptDay", -1);
    EXPECT_EQ(day, zentik::Calendar::Today());
    menu.Tap("RateUsClose");
    for (int visit = 10; visit <= 12; ++visit) {
        menu.VisitMenuAgain();
    }
    EXPECT_FALSE(PromptShown(menu)) << "visit 12: the same day";
    // Moving the stored day back stands in for time passing. Visits 15 and 18 are both multiples
    // of three, so the gap alone decides: two days is too short, three is enough.
    MenuWorld::Preferences().SetInt("RatePromptDay", day - 2);
    for (int visit = 13; visit <= 15; ++visit) {
        menu.VisitMenuAgain();
    }
    EXPECT_FALSE(PromptShown(menu)) << "visit 15: two days later";
    MenuWorld::Preferences().SetInt("RatePromptDay", day - 3);
    for (int visit = 16; visit <= 18; ++visit) {
        menu.VisitMenuAgain();
    }
    EXPECT_TRUE(PromptShown(menu)) << "visit 18: three days later";
}

TEST(RateUSTest, TheRateCallDoesNothingOnceThePromptIsGone) {
    MenuWorld menu;
    menu.Open("Menu");
    SceneObject::Destroy(&menu.Object("/RateUS"));
    menu.world.Step();
    // The call is static and can arrive with no prompt object left. It must then neither open the
    // page nor write Rate, which HasKey tells apart from a stored 0.
    RateUS::OnRatePressed();
    EXPECT_TRUE(menu.device->OpenedUrls().empty());
    EXPECT_FALSE(MenuWorld::Preferences().HasKey("Rate"));
}

TEST(RateUSTest, InVRModeTheGazeRatesAndAHiddenPromptIgnoresIt) {
    struct Case {
        int visitsBefore;
        bool shown;
    };
    // Two earlier visits make this the third, which shows the prompt; three make it the fourth,
    // which does not.
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE("visit " + std::to_string(c.visitsBefore + 1));
        MenuWorld menu;
        menu.OpenFromSplash(
            {{"PrefVRMode", 1}, {"VisitCounter", c.visitsBefore}, {"FinishedAttractions", 1}});
        EXPECT_EQ(PromptShown(menu), c.shown);
        // The gaze starts a second after the menu has opened, and the two seconds after that give
        // it time to count as a press.
        const double t = menu.world.Now() + 1.0;
        menu.Play("[{\"at\": " + std::to_string(t) + ", \"gaze\": \"RateUsButton\"}]");
        menu.world.RunUntil(t + 2.0);
        EXPECT_EQ(menu.device->OpenedUrls().size(), c.shown ? 1u : 0u);
        EXPECT_EQ(MenuWorld::Preferences().GetInt("Rate"), c.shown ? 1 : 0);
    }
}

}  // namespace
