// The widget, the confirmation window and the controller as a player meets
// them in the menu: the widget shows the model's current game once its asset
// is announced and asks for the next one on its timer; a click goes through
// the window (or straight to the store) and every step reaches the analytics
// service, whose "analytics.event" trace shows what left, and the URL
// opener, whose "url.open" trace shows the store links.
#include <gtest/gtest.h>

#include "CrossPromotionWorld.h"
#include "crosspromotion/CPNotification.h"
#include "platform/core/Trace.h"
#include "settings/Analytics.h"

using namespace platform;
using namespace CrossPromotion;
using cptest::CrossPromotionWorld;
using cptest::GameEntry;
using cptest::OwnEntry;

namespace {

std::string StoreLink(const std::string& bundle) {
    return "market://details?id=" + bundle + "&referrer=utm_source%3D" + cptest::kOwnBundle +
           "%26utm_medium%3Dcrosspromotion";
}

// The menu with the promotion: catalogue of A, B (icons) served, the analytics
// service ready, the application started, a window and a widget.
class PromotionMenu : public ::testing::Test {
  protected:
    // Only the analytics service is prepared here. Catalogue, application, window and widget are
    // left to each test, because some need a delayed catalogue or a different one. The service
    // object is kept across loads so that a scene change does not end it.
    void SetUp() override {
        SceneObject* analytics = SceneObject::Create("Analytics");
        analytics->AddComponent<zentik::Analytics>();
        analytics->KeepAcrossLoads();
        zentik::Analytics::InitializeNimbus();
    }
    // Lists A before B, which is why the tests expect A first. The tests call it before the
    // application starts. The refresh rate is in seconds and becomes the widget's timer period.
    void ServeAB(bool showDirectly = false, float refreshRate = 180.0f) {
        nlohmann::json a = GameEntry("A", "com.maker.a", "a.jpg");
        nlohmann::json b = GameEntry("B", "com.maker.b", "b.jpg");
        // Lets the cancel test reach B and find the description hidden.
        b["Description"] = "";
        // Only A gets a large picture. It is 60 x 20 against the 4 x 4 icon, so the texture's
        // width alone tells which of the two a view is showing.
        a["InterstitialUrl"] = cp.server.Url("/big/a.jpg");
        cp.ServeCatalogue({a, b, OwnEntry({"A", "B"}, showDirectly, refreshRate)});
        cp.server.Serve("/icons/a.jpg", cptest::JpegPicture(4, 4));
        cp.server.Serve("/icons/b.jpg", cptest::JpegPicture(4, 4));
        cp.server.Serve("/big/a.jpg", cptest::JpegPicture(60, 20));
    }
    // Returns once A is visible, so a test can click straight away. The ASSERT returns from the
    // function it stands in, which is why this helper has to be void.
    void StartWithWidget() {
        cp.Start();
        window = cp.AddWindow();
        widget = cp.AddWidget();
        widget->Owner().SetActive(true);
        // Read directly after activation, because the timer checks measure from the moment of
        // enabling and not from the moment A's icon appears.
        enabledAt = cp.world.Now();
        ASSERT_TRUE(cp.StepUntil([&] { return Shows("A"); })) << cp.LogText();
    }
    // True only when model and view agree. The null check comes first because there is no current
    // game before the catalogue is in. Comparing the texture with the game's own Icon rejects a
    // frame in which the model has moved on but the widget still shows the previous picture.
    bool Shows(const std::string& name) {
        return cp.model->currentGame && cp.model->currentGame->Name == name &&
               widget->widget->ActiveSelf() && widget->image->GetTexture() &&
               widget->image->GetTexture() == cp.model->currentGame->Icon;
    }
    // Keeps the promotion's own notifications in the order they were heard and drops others such
    // as scene.start. A match at position 0 makes this a prefix test, and the spelling has to stay
    // as it is in the event names.
    std::vector<std::string> Heard() const {
        std::vector<std::string> events;
        for (auto& h : cp.recorder->heard) {
            if (h.event.rfind("crosspromition", 0) == 0) {
                events.push_back(h.event);
            }
        }
        return events;
    }
    // Every analytics event so far as "name param=value".
    std::vector<std::string> Sent() {
        // Calling this therefore moves the game on by eight frames, so anything that depends on
        // the exact frame has to be checked first. The longest list compared in full has six
        // events.
        cp.world.Step(8);  // one event leaves per frame
        std::vector<std::string> sent;
        for (auto& e : cp.world.trace.Named("analytics.event")) {
            if (e.fields["name"] == "CrossPromotion" || e.fields["name"] == "CP_Names") {
                // A string value is taken as it is because dump() would add quotes: the name A has
                // to read clicked=A, while the number 1 goes through dump() and reads =1.
                sent.push_back(e.fields["name"].get<std::string>() + " " +
                               e.fields["param"].get<std::string>() + "=" +
                               (e.fields["value"].is_string() ? e.fields["value"].get<std::string>()
                                                              : e.fields["value"].dump()));
            }
        }
        return sent;
    }
    // Reads the whole trace since the world began; clearing the recorder does not shorten it.
    std::vector<std::string> Opened() const {
        std::vector<std::string> urls;
        for (auto& e : cp.world.trace.Named("url.open")) {
            urls.push_back(e.fields["url"]);
        }
        return urls;
    }

    CrossPromotionWorld cp;
    // This and the widget stay null until StartWithWidget or the test itself adds them. They only
    // point at components in the scene, and the fixture never deletes them.
    CPConfirmationWindow* window = nullptr;
    CPWidget* widget = nullptr;
    // Set only by StartWithWidget, so it stays 0 in tests that add their widget by hand.
    double enabledAt = 0.0;  // game seconds
};

// Wires the widget by hand because StartWithWidget waits until A is visible and would pass over
// the hidden state that is checked first.
TEST_F(PromotionMenu, AWidgetEnabledBeforeTheCatalogueStaysHiddenThenShowsTheFirstGame) {
    ServeAB();
    // Holds the catalogue back so that the widget is enabled while there is still no current game.
    cp.server.DelayCatalogue(300);
    cp.Start();
    widget = cp.AddWidget();
    widget->Owner().SetActive(true);
    EXPECT_FALSE(widget->widget->ActiveSelf()) << "no current game yet";
    EXPECT_EQ(cp.view->widget.Get(), widget) << "registered itself";
    ASSERT_TRUE(cp.StepUntil([&] { return Shows("A"); })) << cp.LogText();
    EXPECT_TRUE(widget->image->Enabled());
    EXPECT_TRUE(widget->advertisngLabel->ActiveSelf());
    // A game with a picture leaves the video player off; the video test below expects the
    // opposite.
    EXPECT_FALSE(widget->videoPlayer->Enabled());
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseWidgetIconImpression), 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"CrossPromotion icon_widget_impression=1"});
}

TEST_F(PromotionMenu, TheWidgetAsksForTheNextGameEveryRefreshPeriod) {
    ServeAB();
    StartWithWidget();
    // One second past the 180 s period, enough for the first request and far too early for a
    // second.
    cp.world.RunUntil(enabledAt + 181.0);
    ASSERT_EQ(cp.recorder->Count(CPNotification::AdvertiseWidgetRefreshRequest), 1);
    // The loop keeps the last match, which is the only one because the count was just asserted to
    // be 1.
    double first = 0;
    for (auto& h : cp.recorder->heard) {
        if (h.event == CPNotification::AdvertiseWidgetRefreshRequest) {
            first = h.time;
        }
    }
    EXPECT_NEAR(first - enabledAt, 180.0, 0.05);
    ASSERT_TRUE(cp.StepUntil([&] { return Shows("B"); })) << "the model moved on";
    // The second request is due at 360 s, so a count of 2 shows that the timer repeats.
    cp.world.RunUntil(enabledAt + 361.0);
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseWidgetRefreshRequest), 2);

    widget->Owner().SetActive(false);
    // A timer still running would have fired again at 540 s and 720 s, so an unchanged count means
    // that it really stopped.
    cp.world.RunUntil(enabledAt + 800.0);
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseWidgetRefreshRequest), 2)
        << "a disabled widget's timer is cancelled";
}

TEST_F(PromotionMenu, OkOpensTheStorePageAndMovesToTheNextGame) {
    ServeAB();
    StartWithWidget();
    // Drops what was heard during the start, such as A's impression, so the next comparison sees
    // only what the click caused.
    cp.recorder->heard.clear();
    widget->button->Click();
    // Compared with no step in between: the click reaches the controllers and opens the window
    // before Click() returns.
    EXPECT_EQ(Heard(), (std::vector<std::string>{CPNotification::AdvertiseWidgetIconClicked,
                                                 CPNotification::AdvertiseWidgetClicked}))
        << "the window's script sits above the window, so it announces itself only once";
    EXPECT_TRUE(window->window->ActiveSelf());
    EXPECT_EQ(window->title->GetText(), "A");
    EXPECT_TRUE(window->description->Owner().ActiveSelf());
    EXPECT_EQ(window->description->GetText(), "A fun");
    EXPECT_EQ(window->okButtonLabel->GetText(), "OK");
    EXPECT_EQ(window->cancelButtonLabel->GetText(), "Cancel");

    // The large picture replaces the icon once stored, fitted to its aspect.
    const auto big = cp.Data() / "fullTexture" / "a.jpg";
    ASSERT_TRUE(cp.StepUntil([&] { return std::filesystem::exists(big); })) << cp.LogText();
    // The file on disk is what was waited for; the window gets one more frame to show the picture.
    cp.world.Step();
    EXPECT_EQ(window->icon->GetTexture()->width, 60);
    // The picture is 60 x 20, a ratio of 3:1, so a width of 600 goes with a height of 200. The
    // video test's 800 for a 4:1 clip comes to the same height.
    EXPECT_EQ(window->icon->Owner().GetComponent<UIRect>()->Width(), 600.0f);
    EXPECT_EQ(cp.Index()["cache"].size(), 2u) << "the icon and the large picture";

    cp.recorder->heard.clear();
    window->okButton->Click();
    EXPECT_EQ(Heard(), (std::vector<std::string>{CPNotification::AdvertiseWindowGameNameConfirmed,
                                                 CPNotification::AdvertiseWindowConfirmed}));
    EXPECT_FALSE(window->window->ActiveSelf());
    EXPECT_EQ(Opened(), std::vector<std::string>{StoreLink("com.maker.a")});
    EXPECT_EQ(cp.model->currentGame->Name, "A") << "the next game comes a frame later";
    ASSERT_TRUE(cp.StepUntil([&] { return Shows("B"); }));
    // Covers the whole run, as the trace was never cleared: the first impression is A's and the
    // last is B's. One click yields two entries, a counter and the game's name, and so does one
    // confirmation.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"CrossPromotion icon_widget_impression=1",
                                                "CrossPromotion icon_widget_click=1",
                                                "CP_Names clicked=A", "CP_Names confirm=A",
                                                "CrossPromotion icon_window_confirm=1",
                                                "CrossPromotion icon_widget_impression=1"}));
}

// Cancels twice, once on A and once on B, which is where the count of two cancel events at the end
// comes from.
TEST_F(PromotionMenu, CancelMovesOnWithoutOpeningAPageAndAnEmptyDescriptionIsHidden) {
    ServeAB();
    StartWithWidget();
    widget->button->Click();
    window->cancelButton->Click();
    EXPECT_FALSE(window->window->ActiveSelf());
    ASSERT_TRUE(cp.StepUntil([&] { return Shows("B"); }));
    widget->button->Click();
    EXPECT_EQ(window->title->GetText(), "B");
    EXPECT_FALSE(window->description->Owner().ActiveSelf()) << "B has no description";
    EXPECT_EQ(window->okButtonLabel->GetText(), "OK");
    window->cancelButton->Click();
    EXPECT_TRUE(Opened().empty());
    // Stored once because begin and end must belong to the same vector, and each call to Sent()
    // would build a new one and step the world again.
    const auto sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "CrossPromotion icon_window_cancel=1"), 2);
}

TEST_F(PromotionMenu, ShownDirectlyAClickOpensTheStoreAtOnceWithoutTheWindow) {
    ServeAB(/*showDirectly=*/true);
    StartWithWidget();
    widget->button->Click();
    EXPECT_FALSE(window->window->ActiveSelf());
    EXPECT_EQ(Opened(), std::vector<std::string>{StoreLink("com.maker.a")});
    // Gives a change of game time to happen, since in the window flow the next game comes a frame
    // after the click.
    cp.world.Step(2);
    EXPECT_EQ(cp.model->currentGame->Name, "A") << "always the first game";
    // One impression from the start and one more after the click, although the game is still A.
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseWidgetIconImpression), 2);
}

TEST_F(PromotionMenu, OpeningTheWindowTwiceForAVideoGameDownloadsItsLargeVideoTwice) {
    // The space in the name is deliberate cover: it has to survive into the stored file's name,
    // "Raptor Run.mp4", checked below.
    nlohmann::json v = GameEntry("Raptor Run", "com.maker.raptor");
    v["VideoIconUrl"] = cp.server.Url("/clips/small.mp4");
    v["VideoInterstitialUrl"] = cp.server.Url("/clips/big.mp4");
    // With a single game in the list, moving on leads back to the same game, so the loop can open
    // the window for it twice.
    cp.ServeCatalogue({v, OwnEntry({"Raptor Run"})});
    cp.server.Serve("/clips/small.mp4", cptest::kVideoBytes);
    // The large clip needs real dimensions because the window is fitted to them: 640 x 160 is 4:1.
    cp.server.Serve("/clips/big.mp4", cptest::Mp4Clip(640, 160));
    cp.Start();
    window = cp.AddWindow();
    widget = cp.AddWidget();
    widget->Owner().SetActive(true);
    ASSERT_TRUE(cp.StepUntil([&] { return widget->widget->ActiveSelf(); })) << cp.LogText();
    EXPECT_TRUE(widget->videoPlayer->Enabled());
    EXPECT_EQ(widget->image->GetTexture()->name, "CP/Video");
    EXPECT_EQ(cp.recorder->Count(CPNotification::AdvertiseWidgetVideoImpression), 1);

    // The loop variable doubles as the expected total. The first pass waits for 1 request and 2
    // index entries (the small clip and one large one), the second for 2 requests and 3 entries,
    // while the stored path stays the same.
    for (int open = 1; open <= 2; ++open) {
        widget->button->Click();
        ASSERT_TRUE(cp.StepUntil([&] {
            return cp.server.Requests("/clips/big.mp4") == open &&
                   cp.Index()["cache"].size() == 1u + open;
        })) << cp.LogText();
        cp.world.Step(3);
        EXPECT_EQ(window->videoPlayer->url, (cp.Data() / "fullVideo" / "Raptor Run.mp4").string());
        EXPECT_EQ(window->icon->GetTexture()->name, "CP/FullVideo");
        EXPECT_EQ(window->icon->Owner().GetComponent<UIRect>()->Width(), 800.0f)
            << "fitted to the 4:1 video";
        // Closes the round: it sends the confirmation counted below and leaves the widget ready
        // for the next click.
        window->okButton->Click();
    }
    const auto sent = Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "CrossPromotion video_window_confirm=1"), 2);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "CrossPromotion video_widget_click=1"), 2);
}

TEST_F(PromotionMenu, NamesTheControllerDoesNotKnowAreLoggedAndIgnored) {
    ServeAB();
    cp.Start();
    // Removes whatever the start itself logged, so that the counts of exactly 1 below belong to
    // the three calls that follow.
    cp.world.log.Clear();
    cp.app->Notify("scene.load", cp.app);
    cp.app->Notify(CPNotification::AdvertiseGoToStore, cp.app);
    // The contrast to the two names before it: the controller has a case for this one, so no line
    // may appear.
    cp.app->Notify("scene.start", cp.app);
    EXPECT_EQ(cp.world.log.Count("Unhandled event: scene.load"), 1);
    EXPECT_EQ(cp.world.log.Count("Unhandled event: crosspromition.advertise.go_to_store"), 1);
    EXPECT_FALSE(cp.world.log.Contains("Unhandled event: scene.start"));
}

}  // namespace
