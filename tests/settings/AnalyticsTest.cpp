// The analytics gates and the event table, sent through the real local
// analytics service, whose trace event "analytics.event" shows what left and
// on which frame.
#include "common/TraceCapture.h"
#include "settings/Analytics.h"

#include <gtest/gtest.h>

#include <functional>

#include "SettingsTestSupport.h"
#include "common/TestWorld.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "settings/AdvertisingAnalytics.h"
#include "settings/AdvertisingSettings.h"
#include "settings/AnalyticsScenes.h"
#include "settings/CrossPromotionAnalytics.h"
#include "settings/MainThreadQueue.h"
#include "settings/ScenesAnalytics.h"
#include "settings/SocialAnalytics.h"

using namespace platform;
using namespace zentik;
using platform::services::Services;

namespace {

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Kept across loads, as the start-up object that holds it in the game is.
        SceneObject* analytics = SceneObject::Create("Analytics");
        analytics->AddComponent<Analytics>();
        analytics->KeepAcrossLoads();
        // One frame lets the new component start before a test reports its first event.
        world.Step();
    }
    // Opens the way for sending. Events reported before this call wait in Analytics::queue, as the
    // first test shows.
    void Ready() { Analytics::InitializeNimbus(); }
    std::vector<TraceCapture::Event> Sent() const { return world.trace.Named("analytics.event"); }
    // Builds the expected form of an event. A null `param` becomes a JSON null, which is what the
    // trace holds for an event sent without a parameter; handing the null pointer to the JSON
    // library as text would not do.
    static nlohmann::json Event(const char* name, const char* param, nlohmann::json value) {
        return {{"name", name},
                {"param", param ? nlohmann::json(param) : nlohmann::json()},
                {"value", value}};
    }
    // Keeps just the three fields that Event builds, so that anything else the trace records with
    // an event does not upset the comparison.
    static nlohmann::json Fields(const TraceCapture::Event& e) {
        return {
            {"name", e.fields["name"]}, {"param", e.fields["param"]}, {"value", e.fields["value"]}};
    }

    testutil::TestWorld world;
};

// Three reports from different sources share one queue. They must survive ten frames without a
// service, then leave in the order reported, on three consecutive frames.
TEST_F(AnalyticsTest, EventsWaitForTheServiceThenLeaveOnePerFrameInOrder) {
    CrossPromotionAnalytics::WidgetImpression("icon");
    SocialAnalytics::OnSocialButton("Twitter");
    ScenesAnalytics::OnScene("Menu", "3D");
    world.Step(10);
    EXPECT_TRUE(Sent().empty()) << "nothing leaves before the service is ready";
    // The queue's length shows that the events are held back; an empty trace alone would also fit
    // events that were thrown away.
    EXPECT_EQ(Analytics::queue.size(), 3u);
    Ready();
    world.Step(5);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].fields["name"], "CrossPromotion");
    EXPECT_EQ(sent[1].fields["name"], "SocialButton_Twitter");
    EXPECT_EQ(sent[2].fields["name"], "Menu");
    EXPECT_EQ(sent[1].frame, sent[0].frame + 1);
    EXPECT_EQ(sent[2].frame, sent[1].frame + 1);
}

// The fixture has already made one Analytics object. If each of the two sent an event per frame,
// both reports would leave on the same frame, so the differing frame numbers show that the limit
// holds for all objects together.
TEST_F(AnalyticsTest, ASecondAnalyticsObjectDoesNotSendASecondEventInAFrame) {
    SceneObject::Create("Analytics2")->AddComponent<Analytics>();
    Ready();
    SocialAnalytics::OnSocialButton("Facebook");
    SocialAnalytics::OnSocialButton("Instagram");
    world.Step(3);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].frame, sent[1].frame);
}

TEST_F(AnalyticsTest, EveryReportedEventWithItsParameter) {
    struct Case {
        std::function<void()> report;
        nlohmann::json sent;
    };
    // One row per reporting call, with the exact event it must produce. The widget and window
    // calls put the kind of promotion in the parameter's name and send the number 1, while the
    // game name calls send the name as the value. The social button carries its network in the
    // event's name and has neither parameter nor value.
    const Case cases[] = {
        {[] { CrossPromotionAnalytics::WidgetImpression("icon"); },
         Event("CrossPromotion", "icon_widget_impression", 1)},
        {[] { CrossPromotionAnalytics::WidgetImpression("video"); },
         Event("CrossPromotion", "video_widget_impression", 1)},
        {[] { CrossPromotionAnalytics::WidgetClicked("icon"); },
         Event("CrossPromotion", "icon_widget_click", 1)},
        {[] { CrossPromotionAnalytics::WindowConfirmed("video"); },
         Event("CrossPromotion", "video_window_confirm", 1)},
        {[] { CrossPromotionAnalytics::WindowCanceled("icon"); },
         Event("CrossPromotion", "icon_window_cancel", 1)},
        {[] { CrossPromotionAnalytics::WidgetGameNameOnClick("RaptorRun"); },
         Event("CP_Names", "clicked", "RaptorRun")},
        {[] { CrossPromotionAnalytics::WindowGameNameConfirm("DeepSeaVR"); },
         Event("CP_Names", "confirm", "DeepSeaVR")},
        {[] { ScenesAnalytics::OnScene("Epizode3", "VR"); }, Event("Epizode3", "mode", "VR")},
        {[] { SocialAnalytics::OnSocialButton("Instagram"); },
         Event("SocialButton_Instagram", nullptr, nullptr)},
    };
    Ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.dump());
        // Clearing the trace before every row leaves just this row's event to be found, so the
        // size check also catches a call that reports twice.
        world.trace.Clear();
        c.report();
        world.Step(2);
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Fields(sent[0]), c.sent);
    }
    ScenesAnalytics::OnScene("", "3D");
    // Removes the last row's event, which Sent would otherwise still return.
    world.trace.Clear();
    world.Step(2);
    EXPECT_TRUE(Sent().empty()) << "no event for a scene without a name";
}

// The gate is consulted when an event is reported, not when it leaves the queue. Both halves of
// the test are needed to show this: one reports with the gate off, the other closes the gate
// between the report and the sending.
TEST_F(AnalyticsTest, AdvertisingEventsPassTheGateAsItStandsWhenReported) {
    Ready();
    AdvertisingSettings::analytic_analyze_ads = false;
    AdvertisingAnalytics::FromAdvertisingScript("inter_request");
    world.Step(2);
    EXPECT_TRUE(Sent().empty()) << "the gate is off by default";
    // An empty trace would also fit an event still waiting its turn; the empty queue rules that
    // out.
    EXPECT_TRUE(Analytics::queue.empty()) << "dropped at once, not kept";

    AdvertisingSettings::analytic_analyze_ads = true;
    AdvertisingAnalytics::FromAdvertisingScript("inter_not_ready");
    // Closed again before a frame has run, so the event is still queued at this point and has to
    // be sent with the gate off.
    AdvertisingSettings::analytic_analyze_ads = false;
    world.Step(2);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Fields(sent[0]), Event("inter_not_ready", nullptr, nullptr))
        << "reported while the gate was on: sent although it is off now";
}

TEST_F(AnalyticsTest, SceneLoadsAreReportedWithTheDisplayMode) {
    SceneObject::Create("AnalyticsScenes")->AddComponent<AnalyticsScenes>();
    Ready();
    struct Case {
        int vrMode;
        const char* mode;
    };
    // Of these values only 0 is reported as "3D". The modes 1 and 2 count as "VR", and so does -1,
    // so any check for a positive number would break the last case.
    for (Case c : {Case{0, "3D"}, Case{2, "VR"}, Case{1, "VR"}, Case{-1, "VR"}}) {
        SCOPED_TRACE(c.vrMode);
        // Stored before the load, since the report made for the load reads the mode.
        PreferenceStore::Current().SetInt("VRMode", c.vrMode);
        world.trace.Clear();
        SceneManager::Load("IslandPark");
        world.Step(3);
        auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Fields(sent[0]), Event("IslandPark", "mode", c.mode));
    }
}

class AdServiceAnalyticsTest : public AnalyticsTest {
  protected:
    // Brings up the advertising service with a chosen share of requests answered by an ad: with
    // "0" the loads in these tests fail, with "1" an interstitial becomes ready. The override has
    // to be installed before Init so that the service starts with it, and the reporting objects
    // exist before an ad is requested.
    void Start(const char* fillRate) {
        auto settings = services::Settings::LoadShipped();
        settings.Override("ads.fill_rate", fillRate);
        Services::InstallSettings(std::move(settings));
        world.Engine().System<platform::services::ServicesFrameStep>();
        SceneObject::Create("MainThreadQueue")->AddComponent<MainThreadQueue>();
        SceneObject::Create("AdvertisingAnalytics")->AddComponent<AdvertisingAnalytics>();
        Services::Advertising().Init("0123abcd",
                                     {services::AdUnit::Interstitial, services::AdUnit::Banner});
        Ready();
    }
    std::vector<nlohmann::json> SentFields() const {
        std::vector<nlohmann::json> out;
        for (auto& e : Sent()) {
            out.push_back(Fields(e));
        }
        return out;
    }
};

TEST_F(AdServiceAnalyticsTest, LoadFailuresCarryTheServicesErrorCode) {
    Start("0");
    AdvertisingSettings::analytic_analyze_ads = true;
    Services::Advertising().LoadInterstitial();
    Services::Advertising().LoadBanner(services::BannerPosition::Top);
    world.RunUntil(world.Now() + 3);
    // The list is compared in order: the banner's failure is reported first, although the
    // interstitial was requested first.
    EXPECT_EQ(SentFields(), (std::vector<nlohmann::json>{
                                Event("banner_load_failed", "error_code", 1),
                                Event("inter_load_failed", "error_code", 1),
                            }));
}

TEST_F(AdServiceAnalyticsTest, AShownInterstitialIsReportedAndNothingWhileTheGateIsOff) {
    Start("1");
    AdvertisingSettings::analytic_analyze_ads = true;
    Services::Advertising().LoadInterstitial();
    world.RunUntil(world.Now() + 3);
    ASSERT_TRUE(Services::Advertising().IsInterstitialReady());
    Services::Advertising().ShowInterstitial("Exit");
    world.RunUntil(world.Now() + 1);
    // One entry in the whole list: the successful load before the show sends no event of its own.
    EXPECT_EQ(SentFields(), (std::vector<nlohmann::json>{Event("inter_show", nullptr, nullptr)}));

    AdvertisingSettings::analytic_analyze_ads = false;
    // Drops the first show from the trace, so the checks below concern the second one alone.
    world.trace.Clear();
    world.RunUntil(world.Now() + 6);  // the interstitial closes
    Services::Advertising().LoadInterstitial();
    world.RunUntil(world.Now() + 3);
    Services::Advertising().ShowInterstitial("Exit");
    world.RunUntil(world.Now() + 1);
    // Proves that the second interstitial really was shown, so the empty list that follows is the
    // gate's doing and not the result of a missing ad.
    EXPECT_FALSE(world.trace.Named("ad.interstitial.show").empty());
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
