/*
 * Drives the simulated ad service by hand and checks its notifications, trace events and log. The
 * service has no clock of its own: Tick moves its time, and loads, shows and failures come due
 * inside those calls. Listener subscribes to the notifications and notes their order and thread,
 * while Make and Frames set short known delays and turn them into frame counts. The usual order is
 * Init, a load, enough ticks, then a show.
 */
#include "common/LogCapture.h"
#include "common/TraceCapture.h"
#include "platform/services/LocalAdMediationService.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "ServiceTestSupport.h"

namespace platform::services {
namespace {

// 1/60 has no exact binary value, yet the tests expect a 2 s load to be ready at tick 120 and not
// before.
constexpr double kFrame = 1.0 / 60.0;

// Records each notification with whether it arrived off the test's thread.
class Listener {
  public:
    // The handlers are added in the body, after the mutex, the list and the thread id have been
    // set up, so a notification can't meet a half-built object. The order of ids_ is what the
    // destructor relies on.
    explicit Listener(AdMediationService& ads) : ads_(ads) {
        ids_ = {ads.InterstitialOpened.Add([this] { Note("opened"); }),
                ads.InterstitialShown.Add([this] { Note("shown"); }),
                ads.InterstitialClosed.Add([this] { Note("closed"); }),
                ads.InterstitialLoadFailed.Add(
                    [this](const AdError& e) { Note("load_failed:" + std::to_string(e.code)); }),
                ads.BannerLoaded.Add([this] { Note("banner_loaded"); }),
                ads.BannerLoadFailed.Add(
                    [this](const AdError& e) { Note("banner_failed:" + std::to_string(e.code)); })};
    }
    // The handlers hold this object's address, so they have to go before it does. A Listener must
    // therefore be declared after its service, which makes it the first to be destroyed. The
    // indices follow the order of the constructor's list.
    ~Listener() {
        ads_.InterstitialOpened.Remove(ids_[0]);
        ads_.InterstitialShown.Remove(ids_[1]);
        ads_.InterstitialClosed.Remove(ids_[2]);
        ads_.InterstitialLoadFailed.Remove(ids_[3]);
        ads_.BannerLoaded.Remove(ids_[4]);
        ads_.BannerLoadFailed.Remove(ids_[5]);
    }

    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        // Hands over the notes and leaves the list empty, so each check sees only what came since
        // the one before.
        return std::exchange(seen_, {});
    }
    // The simulation is local work: its notifications come on the thread that ticks.
    bool AllOnTestThread() const { return offTestThread_ == 0; }

  private:
    void Note(std::string what) {
        std::lock_guard lock(mutex_);
        seen_.push_back(std::move(what));
        // The comparison adds 1 for a call from another thread and 0 otherwise.
        offTestThread_ += std::this_thread::get_id() != testThread_;
    }

    AdMediationService& ads_;
    std::vector<int> ids_;
    std::mutex mutex_;
    std::vector<std::string> seen_;
    int offTestThread_ = 0;
    // Taken when the Listener is built, so it has to be created on the thread that ticks.
    std::thread::id testThread_ = std::this_thread::get_id();
};

class LocalAdMediationTest : public servicetest::GameThreadTest {
  protected:
    // At 60 frames per second these delays are 120 frames for an interstitial load, 60 for a
    // banner load and 300 for a show. A fill rate of 1 fills each request and 0 none; values
    // between depend on the seed.
    std::unique_ptr<LocalAdMediationService> Make(double fillRate, std::uint32_t seed = 7) {
        LocalAdMediationOptions options;
        options.interstitialLoadSeconds = 2;
        options.bannerLoadSeconds = 1;
        options.interstitialShowSeconds = 5;
        options.fillRate = fillRate;
        options.seed = seed;
        auto ads = std::make_unique<LocalAdMediationService>(options);
        ads->Init("0a1b2c3d", {AdUnit::Interstitial, AdUnit::Banner});
        return ads;
    }
    // Runs `frames` frames of game time.
    static void Frames(AdMediationService& ads, int frames) {
        for (int i = 0; i < frames; ++i) {
            ads.Tick(kFrame);
        }
    }
};

TEST_F(LocalAdMediationTest, AnInterstitialLoadsOpensAndClosesOnGameTime) {
    auto ads = Make(1.0);
    Listener heard(*ads);
    TraceCapture trace;

    ads->LoadInterstitial();
    Frames(*ads, 119);
    EXPECT_FALSE(ads->IsInterstitialReady());
    Frames(*ads, 1);  // 2 s at 60 frames per second
    EXPECT_TRUE(ads->IsInterstitialReady());

    ads->ShowInterstitial("Exit");
    // Showing uses up the loaded ad, so another show needs another load.
    EXPECT_FALSE(ads->IsInterstitialReady());
    ASSERT_EQ(trace.Named("ad.interstitial.show").size(), 1u);
    EXPECT_EQ(trace.Named("ad.interstitial.show")[0].fields["source"], "Exit");
    EXPECT_TRUE(heard.Take().empty()) << "notifications come from the service's clock";

    Frames(*ads, 1);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"opened", "shown"}))
        << "delivered before Tick returns";
    // The show lasts 300 frames: the one that opened it, these 298 and the one after.
    Frames(*ads, 298);
    EXPECT_TRUE(heard.Take().empty());
    Frames(*ads, 1);  // 5 s after the show
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"closed"}));
    EXPECT_TRUE(heard.AllOnTestThread());

    std::vector<std::string> names;
    for (const auto& e : trace.Events()) {
        // The state is appended where the event has one, which tells the two load events apart.
        // The contains check has to come first, because a missing key must not be read from a
        // const JSON object.
        names.push_back(e.name + (e.fields.contains("state")
                                      ? ":" + e.fields["state"].get<std::string>()
                                      : ""));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ad.interstitial.load:requested",
                                               "ad.interstitial.load:ready", "ad.interstitial.show",
                                               "ad.interstitial.close"}));
}

TEST_F(LocalAdMediationTest, RequestsThatDoNotFillFailAfterTheDelay) {
    auto ads = Make(0.0);
    Listener heard(*ads);
    ads->LoadInterstitial();
    ads->LoadBanner(BannerPosition::Bottom);
    // After 60 frames only the banner's 1 s has passed; the interstitial's failure needs 60 more.
    // Code 1 stands for a request that was not filled.
    Frames(*ads, 60);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"banner_failed:1"}));
    Frames(*ads, 60);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"load_failed:1"}));
    EXPECT_FALSE(ads->IsInterstitialReady());

    TraceCapture trace;
    ads->ShowInterstitial("Exit");
    // 600 frames are twice the length of a show, so an ad opened by mistake would also have closed
    // and been noted.
    Frames(*ads, 600);
    EXPECT_TRUE(heard.Take().empty());
    EXPECT_TRUE(trace.Named("ad.interstitial.show").empty());
    EXPECT_TRUE(heard.AllOnTestThread());
}

TEST_F(LocalAdMediationTest, TheFillIsReproducibleForASeed) {
    auto outcomes = [this](std::uint32_t seed) {
        // Each call builds a fresh service, so the sequence starts again from the seed.
        auto ads = Make(0.5, seed);
        Listener heard(*ads);
        std::string pattern;
        for (int i = 0; i < 40; ++i) {
            ads->LoadInterstitial();
            Frames(*ads, 120);
            pattern += ads->IsInterstitialReady() ? 'F' : '-';
            if (ads->IsInterstitialReady()) {
                // A filled ad is shown to its end, which takes 300 frames, so the next round
                // starts with nothing loaded or on screen.
                ads->ShowInterstitial("Exit");
                Frames(*ads, 300);
            }
        }
        return pattern;
    };
    std::string first = outcomes(7);
    EXPECT_EQ(outcomes(7), first);
    EXPECT_NE(outcomes(8), first);
    auto filled = std::count(first.begin(), first.end(), 'F');
    // At a rate of 0.5 about 20 of the 40 requests fill; 11 to 29 are accepted. The seed is fixed,
    // so the outcome does not vary from run to run.
    EXPECT_GT(filled, 10) << first;
    EXPECT_LT(filled, 30) << first;
}

TEST_F(LocalAdMediationTest, TheBannerLoadsHiddenAndIsDisplayedAndHiddenOnRequest) {
    auto ads = Make(1.0);
    Listener heard(*ads);
    TraceCapture trace;
    ads->DisplayBanner();  // nothing loaded yet
    EXPECT_FALSE(ads->IsBannerVisible());

    ads->LoadBanner(BannerPosition::Top);
    Frames(*ads, 60);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"banner_loaded"}));
    // The display request made before the load is not remembered: the banner stays hidden until it
    // is asked for again.
    EXPECT_FALSE(ads->IsBannerVisible());
    ads->DisplayBanner();
    EXPECT_TRUE(ads->IsBannerVisible());
    ads->HideBanner();
    EXPECT_FALSE(ads->IsBannerVisible());

    auto displays = trace.Named("ad.banner.display");
    ASSERT_EQ(displays.size(), 2u);
    // A display request is traced even when there is nothing to show, and the "loaded" field tells
    // the two cases apart.
    EXPECT_FALSE(displays[0].fields["loaded"].get<bool>());
    EXPECT_TRUE(displays[1].fields["loaded"].get<bool>());
    EXPECT_EQ(trace.Named("ad.banner.hide").size(), 1u);
    EXPECT_EQ(trace.Named("ad.banner.load")[0].fields["position"], "top");
}

TEST_F(LocalAdMediationTest, ThePausedServiceStandsStill) {
    auto ads = Make(1.0);
    ads->LoadInterstitial();
    ads->SetPaused(true);
    // These 10 s of ticks would cover the 2 s load five times over, but they do not count. The
    // request itself survives the pause and completes in the 120 frames that follow.
    Frames(*ads, 600);
    EXPECT_FALSE(ads->IsInterstitialReady());
    ads->SetPaused(false);
    Frames(*ads, 120);
    EXPECT_TRUE(ads->IsInterstitialReady());
}

TEST_F(LocalAdMediationTest, LoadsBeforeInitialisationOrOfAnotherUnitFail) {
    LocalAdMediationService ads(LocalAdMediationOptions{});
    Listener heard(ads);
    ads.LoadInterstitial();
    ads.Tick(kFrame);
    // Code 2 marks a load before Init and code 3, below, a unit that Init was not given. Both
    // failures arrive through the next tick like other notifications, and not from inside the load
    // call.
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"load_failed:2"}));

    ads.Init("0a1b2c3d", {AdUnit::Interstitial});
    ads.LoadBanner(BannerPosition::Top);
    ads.Tick(kFrame);
    EXPECT_EQ(heard.Take(), (std::vector<std::string>{"banner_failed:3"}));
}

TEST_F(LocalAdMediationTest, TheApplicationKeyIsNeverLoggedOrTraced) {
    LogCapture log;
    TraceCapture trace;
    LocalAdMediationService ads(LocalAdMediationOptions{});
    // Debug output is switched on so that its lines are searched for the key too.
    ads.SetAdaptersDebug(true);
    ads.Init("deadbeef", {AdUnit::Interstitial, AdUnit::Banner});
    ads.ValidateIntegration();
    ads.LoadInterstitial();
    // Tick takes seconds, so one large step replaces hundreds of frames; what matters here is the
    // text produced and not the timing.
    ads.Tick(5);
    ads.ShowInterstitial("Exit");
    ads.Tick(10);
    Flush();
    // The check describes the key by its form alone, which is enough to spot a mistyped one
    // without printing it.
    EXPECT_TRUE(log.Contains("application key: 8 hexadecimal digits"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("deadbeef"), std::string::npos) << line.text;
    }
    for (const auto& event : trace.Events()) {
        EXPECT_EQ(event.fields.dump().find("deadbeef"), std::string::npos) << event.name;
    }

    // A second capture starts empty, so the match below has to come from the malformed key.
    LogCapture badKey;
    ads.Init("not-a-key", {AdUnit::Interstitial});
    ads.ValidateIntegration();
    EXPECT_TRUE(badKey.Contains("not 8 hexadecimal digits"));
}

TEST_F(LocalAdMediationTest, TheShippedSettingsGiveAWorkingSimulation) {
    auto options = LocalAdMediationOptions::FromSettings(Settings::LoadShipped());
    EXPECT_GT(options.fillRate, 0.0);
    EXPECT_LE(options.fillRate, 1.0);

    Settings settings = Settings::LoadShipped();
    settings.Override("ads.fill_rate", "1.5");
    EXPECT_THROW(LocalAdMediationOptions::FromSettings(settings), SettingsError);
    // The fill rate is made valid again first; otherwise the second exception could still come
    // from it and say nothing about the negative delay.
    settings.Override("ads.fill_rate", "1");
    settings.Override("ads.banner_load_seconds", "-1");
    EXPECT_THROW(LocalAdMediationOptions::FromSettings(settings), SettingsError);
}

}  // namespace
}  // namespace platform::services
