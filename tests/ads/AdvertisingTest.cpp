// The advertising placements over the real local ad simulation (its trace
// "ad.*" shows what the service was asked), with advertising analytics on so
// that the reported events show on "analytics.event".
#include "ads/Advertising.h"

#include <gtest/gtest.h>

#include "ads/AdvertisingBanner.h"
#include "ads/DisableSoundsOnAd.h"
#include "common/TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "settings/AdvertisingAnalytics.h"
#include "settings/AdvertisingSettings.h"
#include "settings/Analytics.h"
#include "settings/MainThreadQueue.h"
#include "settings/SettingsTestSupport.h"

using namespace platform;
using namespace zentik;
using platform::services::Services;

namespace {

// The fixture of the advertising tests. A test calls Start first: until then the three component
// pointers are null and the simulated world is empty. What a test wants different it hands over
// beforehand, settings as the argument of Start and the banner's place in `position`. After that
// it drives the clock with RunFor and reads what happened from the world's trace.
class AdvertisingTest : public ::testing::Test {
  protected:
    // The long-lived objects of the splash scene that advertising needs.
    // Every request fills unless the test says otherwise.
    void Start(std::map<std::string, std::string> overrides = {}) {
        // try_emplace leaves a value that is already there, so Start({{"ads.fill_rate", "0"}})
        // keeps its 0 and a plain Start() gets 1.
        overrides.try_emplace("ads.fill_rate", "1");
        auto settings = services::Settings::LoadShipped();
        for (const auto& [key, value] : overrides) {
            settings.Override(key, value);
        }
        // The settings go in before the first component is created, so whatever is read from them
        // during start-up already carries the overrides.
        Services::InstallSettings(std::move(settings));
        world.Engine().System<platform::services::ServicesFrameStep>();
        SceneObject::Create("MainThreadQueue")->AddComponent<MainThreadQueue>();
        SceneObject* analytics = SceneObject::Create("Analytics");
        analytics->AddComponent<Analytics>();
        // Some tests load the menu scene half way; without this the analytics object would go with
        // the scene it was created in.
        analytics->KeepAcrossLoads();
        Analytics::InitializeNimbus();
        // A static, not a part of the fixture: Start sets it each time instead of relying on what
        // an earlier test left.
        AdvertisingSettings::analytic_analyze_ads = true;
        object = SceneObject::Create("Advertising");
        advertising = object->AddComponent<Advertising>();
        // Assigned after AddComponent but before the first frame. The test with the banner at the
        // bottom relies on this being early enough for the banner's first request.
        if (position) {
            advertising->BannerPosition = *position;
        }
        // The analytics and the muter sit on the advertising object itself, so they stay alive
        // with it when the scene changes.
        object->AddComponent<AdvertisingAnalytics>();
        muter = object->AddComponent<DisableSoundsOnAd>();
    }
    // Seconds count from the present moment, so calls add up: RunFor(3) and then RunFor(60) from
    // time 0 end at 63.
    void RunFor(double seconds) { world.RunUntil(world.Now() + seconds); }
    // The names of the reported events in the order they came, counted from the last
    // trace.Clear().
    std::vector<std::string> Reported() const {
        std::vector<std::string> names;
        for (auto& e : world.trace.Named("analytics.event")) {
            names.push_back(e.fields["name"]);
        }
        return names;
    }
    // The values of `field` of the trace events `event`, in order.
    std::vector<nlohmann::json> Traced(const char* event, const char* field) const {
        // An event without the field adds a null instead of being skipped. The result has one
        // entry per event, so comparing it with a list also checks how often the event came.
        std::vector<nlohmann::json> out;
        for (auto& e : world.trace.Named(event)) {
            out.push_back(e.fields.value(field, nlohmann::json()));
        }
        return out;
    }
    // With `active` false the whole object is switched off, after its source has been given its
    // volume.
    AudioSource* Source(const char* name, float volume, bool active = true) {
        SceneObject* o = SceneObject::Create(name);
        auto* source = o->AddComponent<AudioSource>();
        source->volume = volume;
        o->SetActive(active);
        return source;
    }

    testutil::TestWorld world;
    // Copied by Start, so setting it later has no effect. Left empty, the component keeps its own
    // default, which shows in the trace as "top".
    std::optional<services::BannerPosition> position;
    SceneObject* object = nullptr;
    Advertising* advertising = nullptr;
    DisableSoundsOnAd* muter = nullptr;
};

TEST_F(AdvertisingTest, StartInitialisesTheServiceAndKeepsAnInterstitialAndAHiddenBannerLoading) {
    Start();
    EXPECT_EQ(Advertising::instance.Get(), advertising);
    // Start does not move this object. It is among the long-lived ones before any frame has run,
    // so its own components must have put it there.
    EXPECT_EQ(object->GetScene(), &world.Engine().LongLivedScene());
    world.Step();
    EXPECT_EQ(Traced("ad.interstitial.load", "state"), (std::vector<nlohmann::json>{"requested"}));
    EXPECT_EQ(Traced("ad.banner.load", "position"), (std::vector<nlohmann::json>{"top"}));
    // One frame is enough to send both requests but not to fill them: the banner becomes ready
    // during the 2.5 seconds that follow.
    EXPECT_FALSE(advertising->IsBannerReady);
    RunFor(2.5);
    EXPECT_TRUE(advertising->IsBannerReady);
    // Exactly one hide, and it carries loaded = true: a hide sent while the banner was still
    // loading would show false here.
    EXPECT_EQ(Traced("ad.banner.hide", "loaded"), (std::vector<nlohmann::json>{true}))
        << "a freshly loaded banner is hidden";
    EXPECT_TRUE(world.trace.Named("ad.banner.display").empty());
    EXPECT_TRUE(Services::Advertising().IsInterstitialReady());
    // The banner's request adds no analytics event; the interstitial's is the one reported so far.
    EXPECT_EQ(Reported(), (std::vector<std::string>{"inter_request"}));

    // The service's own check shows what it was initialised with.
    Services::Advertising().SetAdaptersDebug(true);
    Services::Advertising().ValidateIntegration();
    EXPECT_TRUE(world.log.Contains("application key: 8 hexadecimal digits"));
    EXPECT_TRUE(world.log.Contains("ad units: interstitial, banner"));
    EXPECT_TRUE(world.log.Contains("adapter debug output on"));
    // The key is read back from the settings, so the check holds for whatever key they contain and
    // the test need not spell it out.
    EXPECT_FALSE(world.log.Contains(Services::CurrentSettings().GetString("ads.application_key")))
        << "the key itself is never logged";
}

TEST_F(AdvertisingTest, TheBannerGoesWhereTheSceneSaysAndAPauseReachesTheService) {
    // Must come before Start, which hands it to the component.
    position = services::BannerPosition::Bottom;
    Start();
    world.Step();
    EXPECT_EQ(Traced("ad.banner.load", "position"), (std::vector<nlohmann::json>{"bottom"}));
    // The pause is looked for in the adapter's log lines, so the debug output is switched on
    // before pausing.
    Services::Advertising().SetAdaptersDebug(true);
    world.Engine().SetApplicationPaused(true);
    world.Engine().SetApplicationPaused(false);
    EXPECT_TRUE(world.log.Contains("advertising adapter: paused"));
    EXPECT_TRUE(world.log.Contains("advertising adapter: resumed"));
}

TEST_F(AdvertisingTest, APlacementShowsAReadyInterstitialAndReportsItsSource) {
    const InterstitialSource sources[] = {InterstitialSource::Exit, InterstitialSource::Restart,
                                          InterstitialSource::Loading};
    Start();
    // Set after Start. The interval is a static, and the next test expects 180 right after its own
    // Start, so this 0 must not carry over.
    zentik::AdvertisingSettings::interstitial_min_interval_seconds =
        0;  // no cap: one after another
    for (InterstitialSource source : sources) {
        std::string name(EnumToName(source));
        SCOPED_TRACE(name);
        RunFor(3);  // loaded (at start, or after the last one closed)
        ASSERT_TRUE(Services::Advertising().IsInterstitialReady());
        // Drops the events of loading and of the previous round, so the lists below hold this
        // source's events alone.
        world.trace.Clear();
        Advertising::ShowInterstitial(source);
        // Checked before any frame runs: the service is asked within the call to ShowInterstitial
        // itself.
        EXPECT_EQ(Traced("ad.interstitial.show", "source"), (std::vector<nlohmann::json>{name}));
        RunFor(1);
        // Two events per show, the one with the source first: for Exit, "inter_show_source_Exit"
        // and then "inter_show".
        EXPECT_EQ(Reported(),
                  (std::vector<std::string>{"inter_show_source_" + name, "inter_show"}));
        world.trace.Clear();
        // By now 8.5 seconds have passed since the show, enough for the interstitial to close and
        // for the next one to be requested and filled.
        RunFor(7.5);
        EXPECT_EQ(world.trace.Named("ad.interstitial.close").size(), 1u);
        EXPECT_EQ(Traced("ad.interstitial.load", "state"),
                  (std::vector<nlohmann::json>{"requested", "ready"}))
            << "the next interstitial is requested once this one closed";
        EXPECT_EQ(Reported(), (std::vector<std::string>{"inter_request"}));
    }
}

// However many rides the player leaves, at most one interstitial in the
// remote setting's interval (three minutes unless set); a placement inside
// it shows nothing, reports nothing and keeps the ready one for later.
TEST_F(AdvertisingTest, AtMostOneInterstitialInTheIntervalOfPlay) {
    Start();
    EXPECT_EQ(zentik::AdvertisingSettings::interstitial_min_interval_seconds, 180);
    RunFor(3);
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    RunFor(60);
    // The refusals below mean something only while an interstitial is ready; otherwise the missing
    // one could be the reason that nothing shows.
    ASSERT_TRUE(Services::Advertising().IsInterstitialReady());
    world.trace.Clear();
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    Advertising::ShowInterstitial(InterstitialSource::Restart);
    RunFor(1);
    EXPECT_TRUE(world.trace.Named("ad.interstitial.show").empty());
    EXPECT_TRUE(world.trace.Named("ad.interstitial.load").empty()) << "the ready one is kept";
    EXPECT_TRUE(Reported().empty());
    // The first show was at 3 s. The clock now goes from 64 to 184, so the next placement comes
    // 181 seconds after it, just past the 180 of the interval.
    RunFor(120);
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    EXPECT_EQ(Traced("ad.interstitial.show", "source"), (std::vector<nlohmann::json>{"Exit"}))
        << "three minutes after the last one";
}

TEST_F(AdvertisingTest, APlacementWithNoInterstitialReadyRequestsOneAndShowsNothing) {
    Start({{"ads.fill_rate", "0"}});
    RunFor(3);  // the first request brought nothing
    ASSERT_FALSE(Services::Advertising().IsInterstitialReady());
    // Removes the request made at start, so the one found below is the placement's own.
    world.trace.Clear();
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    // Kept short so that the trace holds the new request but not yet its outcome.
    RunFor(0.5);
    EXPECT_TRUE(world.trace.Named("ad.interstitial.show").empty());
    EXPECT_EQ(Traced("ad.interstitial.load", "state"), (std::vector<nlohmann::json>{"requested"}));
    EXPECT_EQ(Reported(), (std::vector<std::string>{"inter_request", "inter_not_ready"}));
}

TEST_F(AdvertisingTest, ABannerScreenDisplaysTheBannerOnceLoadedAndHidesItWhenDisabled) {
    Start();
    SceneObject* screen = SceneObject::Create("BannerScreen");
    screen->AddComponent<AdvertisingBanner>();
    RunFor(3);
    // The first "ad.banner.load" event is the request; the search goes on one place after it and
    // finds the second, the finished load. Find gives an index into the events, so both results
    // are checked to be at least 0 before they are used as subscripts.
    auto loaded = world.trace.Find("ad.banner.load", world.trace.Find("ad.banner.load") + 1);
    int display = world.trace.Find("ad.banner.display");
    ASSERT_GE(loaded, 0);
    ASSERT_GE(display, 0);
    double wait = world.trace.Events()[display].time - world.trace.Events()[loaded].time;
    EXPECT_GE(wait, 0.0);
    // The screen checks repeatedly whether the banner is ready; the bound allows one second
    // between checks and a little for frame times.
    EXPECT_LE(wait, 1.05) << "displayed within about a second of its loading";
    EXPECT_EQ(world.trace.Events()[display].fields["loaded"], true);
    EXPECT_EQ(Reported().back(), "banner_showed");

    world.trace.Clear();
    screen->SetActive(false);
    // No frame runs between switching the screen off and this check, so the hide has to happen
    // during the switch. The display after switching it on again is tested the same way.
    EXPECT_EQ(world.trace.Named("ad.banner.hide").size(), 1u);
    RunFor(2);
    EXPECT_TRUE(world.trace.Named("ad.banner.display").empty()) << "no checks while disabled";
    screen->SetActive(true);
    EXPECT_EQ(world.trace.Named("ad.banner.display").size(), 1u) << "ready: displayed at once";
}

TEST_F(AdvertisingTest, SoundIsMutedWhileAnInterstitialIsOpenAndComesBackAtFullVolume) {
    Start();
    AudioSource* music = Source("Music", 1.0f);
    AudioSource* roar = Source("Roar", 0.5f);
    AudioSource* off = Source("Off", 0.3f, false);
    RunFor(3);
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    RunFor(0.5);
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(roar->volume, 0.0f);
    EXPECT_EQ(off->volume, 0.3f) << "an inactive source is not touched";
    // The muter has collected Music and Roar; the source on the inactive object is not in its
    // list.
    EXPECT_EQ(muter->sources.size(), 2u);
    // 5.5 seconds after the show the interstitial has closed and the volumes are back.
    RunFor(5);
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_EQ(roar->volume, 1.0f) << "full volume, whatever it was before";
    EXPECT_EQ(off->volume, 0.3f);
}

TEST_F(AdvertisingTest, TheSoundComesBackAfterTheGameLeftItsSceneDuringTheAd) {
    Start();
    SceneObject* kept = SceneObject::Create("Music");
    AudioSource* music = kept->AddComponent<AudioSource>();
    kept->KeepAcrossLoads();
    // RideSound stays in the scene that is left, so it can be gone when the ad closes; the muter
    // must still bring Music back.
    Source("RideSound", 1.0f);
    RunFor(3);
    // The exit placement: the interstitial, then the menu at once.
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    // Follows the show without a frame between them, as when a player leaves a ride.
    SceneManager::Load("Menu");
    RunFor(0.5);
    ASSERT_EQ(SceneManager::ActiveName(), "Menu");
    EXPECT_EQ(music->volume, 0.0f);
    RunFor(5);
    EXPECT_EQ(music->volume, 1.0f) << "the muter lives with the advertising object";
}

TEST_F(AdvertisingTest, ADisabledMuterMutesNothing) {
    Start();
    // 0.8 is neither the muted 0 nor the restored 1, so either change by the muter would be
    // noticed.
    AudioSource* music = Source("Music", 0.8f);
    muter->SetEnabled(false);
    RunFor(3);
    Advertising::ShowInterstitial(InterstitialSource::Exit);
    RunFor(1);
    EXPECT_EQ(music->volume, 0.8f);
}

}  // namespace

// The menu shows the banner on its flat screen only: in the viewer it would
// cover one eye's half of the view.
TEST_F(AdvertisingTest, TheMenuShowsTheBannerInThreeDModeOnlyAndHidesItWhenLeft) {
    Start();
    // The same advertising object has to serve both menu loads below.
    object->KeepAcrossLoads();
    RunFor(2);
    ASSERT_TRUE(advertising->IsBannerReady);
    // Also drops the hide that follows every fresh load, so that the hides counted below come from
    // the menu.
    world.trace.Clear();
    // Both preferences are set before the load, so the menu starts in that mode: 0 is the flat
    // screen, 1 the viewer.
    PreferenceStore::Current().SetInt("PrefVRMode", 0);
    PreferenceStore::Current().SetInt("VRMode", 0);
    SceneManager::Load("Menu");
    RunFor(2);
    EXPECT_EQ(world.trace.Named("ad.banner.display").size(), 1u) << "3D: shown";
    EXPECT_TRUE(world.trace.Named("ad.banner.hide").empty());
    PreferenceStore::Current().SetInt("PrefVRMode", 1);
    PreferenceStore::Current().SetInt("VRMode", 1);
    // The trace is not cleared between the two menus: the hides go from 0 to 1 when the first is
    // left, and the displays staying at 1 shows that the second added none.
    SceneManager::Load("Menu");
    RunFor(2);
    EXPECT_EQ(world.trace.Named("ad.banner.hide").size(), 1u) << "the 3D menu was left";
    EXPECT_EQ(world.trace.Named("ad.banner.display").size(), 1u) << "VR: never shown";
}
