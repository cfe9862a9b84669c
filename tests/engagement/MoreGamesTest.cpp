// The more-games panel as the player meets it in the menu: the remote list
// fetched by the real remote configuration service at the splash screen.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engagement/EngagementWorld.h"
#include "engagement/MoreGamesButton.h"
#include "frame/CUtils.h"
#include "platform/core/SceneObject.h"
#include "settings/MoreGamesSettings.h"

using engagementtest::MenuWorld;
using engagementtest::ShippedRemote;
using nlohmann::json;
using namespace platform;

namespace {

// Each test builds its own MenuWorld, publishes a remote document and opens the splash, where the
// list is fetched; the one exception opens the menu directly and sets the feature's flag by hand.
// The document must be served before the splash opens, or the visit runs without it. Frames are
// then stepped and buttons tapped, and the outcome is read from the scene objects, the stored
// preferences, the log and the links the fake device recorded. Tests that tap the menu button
// first let 1.5 s pass, since it shows itself at a check 1 s into the visit.
constexpr const char* kPanel = "/Canvas/MoreGamesPanel";
constexpr const char* kButton = "/Canvas/Main/MoreGamesButton";

// The referrer is a single query value, so its inner "=" and "&" are escaped as %3D and %26;
// unescaped, utm_medium would become a parameter of the link itself. The package goes in as it is,
// so pass one that needs no escaping.
std::string StoreLink(const std::string& package) {
    return "market://details?id=" + package +
           "&referrer=utm_source%3Dcom.ambertailgames.dinoparkvr%26utm_medium%3Dmoregames";
}

// The two bundles differ on purpose: "com.a.b" gives "ios.com.a.b" for iOS, so a link built from
// the wrong field fails the comparison with StoreLink.
json Entry(const char* objName, const char* bundle, bool enabled = true) {
    return {{"isEnabled", enabled},
            {"objName", objName},
            {"bundleGoogle", bundle},
            {"bundleIos", "ios." + std::string(bundle)},
            {"idIos", "1"}};
}

// The list travels as text inside the document: the inner object is dumped to a string, and that
// string is the value of "more_games_data". An empty vector still gives a readable list,
// {"games":[]}.
json List(std::vector<json> entries) {
    return {{"more_games_data", json{{"games", entries}}.dump()}};
}

// Names come in sibling order, and hidden children are among them: a test below expects RaptorRun
// here while it is inactive.
std::vector<std::string> ChildNames(const SceneObject& parent) {
    std::vector<std::string> names;
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        names.push_back(parent.Child(i)->Name());
    }
    return names;
}

TEST(MoreGamesTest, WithoutARemoteListTheFeatureStaysOff) {
    MenuWorld menu;
    menu.ServeRemote(ShippedRemote({{"more_games_data", ""}}));
    menu.OpenFromSplash();
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        // Four seconds reach past the button's checks at 1 s and 3 s, so a button that came up
        // late would be caught too.
        menu.world.RunUntil(menu.world.Now() + 4.0);
        EXPECT_FALSE(menu.Object(kButton).ActiveSelf()) << "the menu button stays hidden";
        EXPECT_FALSE(menu.Active(kPanel));
        // The handler is called directly because the button is inactive; this tests the handler's
        // own guard rather than the hiding.
        menu.Get<zentik::MoreGamesButton>(kButton).OnClick();
        EXPECT_FALSE(menu.Active(kPanel)) << "not even a click opens it";
        menu.VisitMenuAgain();
    }
    EXPECT_FALSE(MenuWorld::Preferences().HasKey("MoreGamesVisitCounter")) << "no visit counted";
}

TEST(MoreGamesTest, ThePanelOpensByItselfOnEveryNthCountedVisit) {
    // The panel is due when the visit number divides by the setting, whose sign does not matter: 3
    // opens on visit 3, and -2 behaves like 2, on visits 2 and 4. Zero turns the self-opening off,
    // yet those visits are still counted.
    struct Case {
        int showEvery;
        std::vector<bool> opens;  // visits 1 to 4
    };
    const Case cases[] = {
        {2, {false, true, false, true}},  {3, {false, false, true, false}},
        {1, {true, true, true, true}},    {-1, {true, true, true, true}},
        {-2, {false, true, false, true}}, {0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("more_games_show_every " + std::to_string(c.showEvery));
        MenuWorld menu;
        menu.ServeRemote(ShippedRemote({{"more_games_show_every", c.showEvery}}));
        menu.OpenFromSplash();
        for (int visit = 1; visit <= 4; ++visit) {
            if (visit > 1) {
                // This has to come before the load, because the panel decides during the visit
                // that follows. Without it the once-a-day cap would hold back visits that the
                // table expects to open, such as visit 2 with a setting of 1.
                MenuWorld::DaysLater();
                menu.VisitMenuAgain();
            }
            EXPECT_EQ(CUtils::MoreGamesVisitCounter(), visit);
            EXPECT_EQ(menu.Active(kPanel), c.opens[visit - 1]) << "visit " << visit;
        }
        // The menu button opens it on any visit.
        menu.world.RunUntil(menu.world.Now() + 1.5);
        // With 2, 1, -1 and -2 the panel is already open from visit 4, so this tap must also leave
        // an open panel open.
        menu.Tap("MoreGamesButton");
        EXPECT_TRUE(menu.Active(kPanel));
        menu.Tap("MoreGamesClose");
        EXPECT_FALSE(menu.Active(kPanel));
    }
}

TEST(MoreGamesTest, ByItselfThePanelOpensAtMostOnceADay) {
    MenuWorld menu;
    // With 1 every visit is due, which leaves the daily cap as the one reason for the panel to
    // stay shut.
    menu.ServeRemote(ShippedRemote({{"more_games_show_every", 1}}));
    menu.OpenFromSplash();
    EXPECT_TRUE(menu.Active(kPanel)) << "the day's first visit";
    for (int visit = 2; visit <= 4; ++visit) {
        menu.VisitMenuAgain();
        EXPECT_FALSE(menu.Active(kPanel)) << "visit " << visit << ", the same day";
    }
    menu.world.RunUntil(menu.world.Now() + 1.5);
    menu.Tap("MoreGamesButton");
    EXPECT_TRUE(menu.Active(kPanel)) << "the button still opens it";
    // Moving the stored day back by one stands for a day passing, with no clock to change. One day
    // is the smallest step, so it checks the edge of the cap.
    MenuWorld::Preferences().SetInt("MoreGamesShownDay",
                                    MenuWorld::Preferences().GetInt("MoreGamesShownDay", 0) - 1);
    menu.VisitMenuAgain();
    EXPECT_TRUE(menu.Active(kPanel)) << "the next day";
}

TEST(MoreGamesTest, AVisitCounterAtTheIntegerLimitStaysThere) {
    MenuWorld menu;
    menu.ServeRemote(ShippedRemote({{"more_games_show_every", 2}}));
    // The counter starts at 2147483647, and both this opening and the visit below would add one.
    // Signed overflow is undefined in C++, so the count has to stop at the limit.
    menu.OpenFromSplash({{"MoreGamesVisitCounter", std::numeric_limits<int>::max()}});
    EXPECT_EQ(CUtils::MoreGamesVisitCounter(), std::numeric_limits<int>::max());
    menu.VisitMenuAgain();
    EXPECT_EQ(CUtils::MoreGamesVisitCounter(), std::numeric_limits<int>::max());
}

TEST(MoreGamesTest, TheListHidesMovesAndLinksTheButtonsItNames) {
    MenuWorld menu;
    // The entries cover four cases: a disabled game, the player's own game, a normal one, and a
    // name with no button in the panel, which must be passed over without harm to the others.
    menu.ServeRemote(ShippedRemote(List({
        Entry("RaptorRun", "com.ambertailgames.raptorrunvr", false),
        Entry("DinoParkVR", engagementtest::kOwnPackage),
        Entry("DeepSeaVR", "com.ambertailgames.deepseavr"),
        Entry("NoSuchButton", "com.ambertailgames.other"),
    })));
    menu.OpenFromSplash();
    menu.world.RunUntil(menu.world.Now() + 1.5);
    SceneObject& panel = menu.Object(kPanel);
    menu.Tap("MoreGamesButton");
    // The scene's own order is Title, DinoParkVR, RaptorRun, DeepSeaVR, MoreGamesClose. Only the
    // own game has moved, to behind the close button; the order of the list does not rearrange the
    // rest.
    EXPECT_EQ(ChildNames(panel), (std::vector<std::string>{"Title", "RaptorRun", "DeepSeaVR",
                                                           "MoreGamesClose", "DinoParkVR"}))
        << "the own game goes last";
    EXPECT_FALSE(menu.Active("/Canvas/MoreGamesPanel/DinoParkVR"))
        << "and is not offered at all: the player is playing it";
    EXPECT_FALSE(menu.Active("/Canvas/MoreGamesPanel/RaptorRun")) << "disabled in the list";
    EXPECT_TRUE(menu.Active("/Canvas/MoreGamesPanel/DeepSeaVR"));
    // All three are tapped but one link is expected, so a hidden button that still reacted would
    // show up as an extra link.
    menu.Tap("DeepSeaVR");
    menu.Tap("DinoParkVR");
    menu.Tap("RaptorRun");
    EXPECT_EQ(menu.device->OpenedUrls(),
              (std::vector<std::string>{StoreLink("com.ambertailgames.deepseavr")}));

    // A later list that enables the hidden button does not bring it back
    // before the menu is visited again.
    zentik::MoreGamesSettings::Data->games[0].isEnabled = true;
    // Closing and reopening goes through the opening path again within the same visit. Entry 0,
    // just enabled, is RaptorRun, and it must stay hidden.
    menu.Tap("MoreGamesClose");
    menu.Tap("MoreGamesButton");
    EXPECT_FALSE(menu.Active("/Canvas/MoreGamesPanel/RaptorRun"));
    EXPECT_EQ(ChildNames(panel).back(), "DinoParkVR");
}

TEST(MoreGamesTest, ButtonsTheListDoesNotNameKeepWhatTheSceneGaveThem) {
    struct Case {
        const char* name;
        std::vector<json> entries;
        std::vector<std::string> opened;  // after tapping the three game buttons
    };
    // A button without an entry stays visible but has no link, so three taps give one link in the
    // first case and none in the second. That holds for the own game as well: it is hidden only
    // when the list names it.
    const Case cases[] = {
        {"one entry",
         {Entry("DeepSeaVR", "com.ambertailgames.deepseavr")},
         {StoreLink("com.ambertailgames.deepseavr")}},
        {"no entries", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld menu;
        menu.ServeRemote(ShippedRemote(List(c.entries)));
        menu.OpenFromSplash();
        menu.world.RunUntil(menu.world.Now() + 1.5);
        EXPECT_TRUE(menu.Object(kButton).ActiveSelf()) << "a list was read: the feature is on";
        menu.Tap("MoreGamesButton");
        EXPECT_EQ(ChildNames(menu.Object(kPanel)),
                  (std::vector<std::string>{"Title", "DinoParkVR", "RaptorRun", "DeepSeaVR",
                                            "MoreGamesClose"}));
        for (const char* game : {"RaptorRun", "DinoParkVR", "DeepSeaVR"}) {
            // Checked before each tap, this also shows that tapping a game without a link leaves
            // the panel open.
            EXPECT_TRUE(menu.Active(std::string(kPanel) + "/" + game)) << game;
            menu.Tap(game);
        }
        EXPECT_EQ(menu.device->OpenedUrls(), c.opened);
    }
}

TEST(MoreGamesTest, AStoreIdentifierThatIsNotAPackageMakesNoLink) {
    // The identifier becomes part of the link's query, where an "&" would begin another parameter.
    // The others fail on their form: a slash, a missing dot, a space.
    for (const char* bundle :
         {"com.x&referrer=utm_source%3Devil", "", "com.x/../y", "nodots", "com.x y"}) {
        SCOPED_TRACE(bundle);
        MenuWorld menu;
        menu.ServeRemote(ShippedRemote(List({Entry("DeepSeaVR", bundle)})));
        menu.OpenFromSplash();
        menu.world.RunUntil(menu.world.Now() + 1.5);
        menu.Tap("MoreGamesButton");
        menu.Tap("DeepSeaVR");
        EXPECT_TRUE(menu.device->OpenedUrls().empty());
        // Exactly one message is expected although the panel was opened and the button tapped, so
        // the complaint must not repeat. The world is new for each identifier, and so is its log.
        EXPECT_EQ(menu.world.log.Count("is not a package identifier"), 1) << menu.LogText();
    }
}

TEST(MoreGamesTest, TheMenuButtonShowsItselfSoonAfterTheListArrives) {
    MenuWorld menu;
    menu.Open("Menu");  // no remote settings yet
    // Opening the menu may already have used some game time, so the moments below are counted from
    // here.
    const double start = menu.world.Now();
    EXPECT_FALSE(menu.Object(kButton).ActiveSelf());
    menu.world.RunUntil(start + 1.5);
    // Set at 1.5 s, the flag falls between the checks at 1 s and 3 s: still hidden at 2.9 s, shown
    // at 3.1 s. The later run to 8 s spans the times of two more checks, at 5 s and 7 s.
    zentik::MoreGamesSettings::IsMoreGamesOn = true;
    menu.world.RunUntil(start + 2.9);
    EXPECT_FALSE(menu.Object(kButton).ActiveSelf()) << "the check runs at 1 s, then every 2 s";
    menu.world.RunUntil(start + 3.1);
    EXPECT_TRUE(menu.Object(kButton).ActiveSelf());
    zentik::MoreGamesSettings::IsMoreGamesOn = false;
    menu.world.RunUntil(start + 8.0);
    EXPECT_TRUE(menu.Object(kButton).ActiveSelf()) << "never hidden again";
}

TEST(MoreGamesTest, AListThatDoesNotReadLeavesThePanelAsItWas) {
    // Three ways to fail: valid JSON whose "games" is a number, text that is no JSON, and an entry
    // with a string where a boolean belongs.
    const json broken[] = {"{\"games\": 5}", "not json", "{\"games\": [{\"isEnabled\": \"yes\"}]}"};
    for (const json& text : broken) {
        SCOPED_TRACE(text.dump());
        // Never received a list: the feature stays off.
        {
            // The inner block ends this world before the next is built; both install their
            // services in the same process-wide place.
            MenuWorld menu;
            menu.ServeRemote(ShippedRemote({{"more_games_data", text}}));
            menu.OpenFromSplash();
            menu.world.RunUntil(menu.world.Now() + 4.0);
            EXPECT_FALSE(menu.Object(kButton).ActiveSelf());
            EXPECT_EQ(menu.world.log.Count("\"more_games_data\" is not a more-games list"), 1);
        }
        // A list in force: the broken one changes nothing.
        MenuWorld menu;
        menu.ServeRemote(ShippedRemote(List({Entry("DeepSeaVR", "com.ambertailgames.deepseavr"),
                                             Entry("RaptorRun", "com.a.b", false)})));
        menu.OpenFromSplash();
        // Publishing only rewrites the file. The broken text arrives with the resume below, which
        // fetches again because the cache period is 0.
        menu.Publish(ShippedRemote({{"more_games_data", text}}));
        menu.PauseAndResume();
        EXPECT_EQ(menu.world.log.Count("\"more_games_data\" is not a more-games list"), 1)
            << menu.LogText();
        menu.world.RunUntil(menu.world.Now() + 2.0);
        menu.Tap("MoreGamesButton");
        EXPECT_FALSE(menu.Active("/Canvas/MoreGamesPanel/RaptorRun"));
        menu.Tap("DeepSeaVR");
        EXPECT_EQ(menu.device->OpenedUrls(),
                  (std::vector<std::string>{StoreLink("com.ambertailgames.deepseavr")}));
    }
}

TEST(MoreGamesTest, InVRModeTheGazeOpensThePanelAndTheViewerButtonAGame) {
    MenuWorld menu;
    // Zero keeps the panel from opening by itself, so whatever opens it below is the gaze.
    menu.ServeRemote(ShippedRemote({{"more_games_show_every", 0}}));
    menu.OpenFromSplash({{"PrefVRMode", 1}});
    const double t = menu.world.Now() + 1.5;
    auto at = [&](double dt) { return std::to_string(t + dt); };
    // The game is gazed at from 2.0 s and tapped at 2.5 s. By the last check at 3.0 s the gaze has
    // lasted 1 s, too short for the dwell, so the link comes from the viewer button.
    menu.Play("[{\"at\": " + at(0) + ", \"gaze\": \"MoreGamesButton\"}, {\"at\": " + at(2.0) +
              ", \"gaze\": \"DeepSeaVR\"}, {\"at\": " + at(2.5) + ", \"tap\": \"DeepSeaVR\"}]");
    menu.world.RunUntil(t + 1.0);
    EXPECT_FALSE(menu.Active(kPanel)) << "the dwell takes 100 frames";
    menu.world.RunUntil(t + 1.8);
    EXPECT_TRUE(menu.Active(kPanel));
    menu.world.RunUntil(t + 3.0);
    EXPECT_EQ(menu.device->OpenedUrls(),
              (std::vector<std::string>{StoreLink("com.ambertailgames.deepseavr")}));
}

}  // namespace
