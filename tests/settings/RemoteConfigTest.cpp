// The remote configuration through the engine: the splash's objects built in
// code, the real local service fetching from an HTTP server on 127.0.0.1,
// several runs of the game on one data directory. Where the local service
// cannot produce a case (a completed task whose status is failure, a
// cancelled fetch, an unavailable service) the service double stands in.
#include "settings/RemoteConfig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "SettingsTestSupport.h"
#include "common/HttpTestServer.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/PreferenceStore.h"
#include "platform/io/DateTime.h"
#include "platform/services/LocalRemoteConfigService.h"
#include "platform/services/testing/FakeRemoteConfigService.h"

using namespace platform;
using namespace zentik;
using platform::services::Services;
using settingstest::GameRun;
using settingstest::RemoteSettingsObjects;

namespace {

// The preference that holds the date of the last successful fetch, as a number in text form. The
// tests read and plant it under this key, so it must match the key the configuration writes,
// spelling included.
constexpr const char* kDateKey = "LastSuccessedFetchDate";

// A group that tells how often and on which thread it was set up.
class ProbeSettings : public RemoteSettingsBase {
  public:
    // Static, so that a test can read the results without holding the component, and so that they
    // outlast a run of the game. They therefore have to be reset by hand, which the fixtures do.
    static inline int setups = 0;
    static inline std::string value;
    static inline std::thread::id thread;
    // The text differs from everything the servers in this file send, so a value tells where it
    // came from.
    void OnCreate() override { AddDefault("probe", std::string("built-in")); }
    void Setup() override {
        ++setups;
        value = GetString("probe");
        thread = std::this_thread::get_id();
    }
};

// A group declaring a key that GameSettings declares too, with another default.
class EarlierOrder : public RemoteSettingsBase {
  public:
    // Two entries, where the built-in order of GameSettings has 19, so the test can tell whose
    // default was taken.
    void OnCreate() override { AddDefault("coasters_order", std::string("Wheel;Teacup")); }
    void Setup() override {}
};

// A group whose Setup fails.
class BrokenSettings : public RemoteSettingsBase {
  public:
    void OnCreate() override { AddDefault("broken", true); }
    // The test looks for this text in the log, to see that the failure was reported and not
    // swallowed.
    void Setup() override { throw std::runtime_error("cannot read the broken group"); }
};

// An HTTP server whose answer a test can change between runs. Requests are handled away from the
// test's thread, so the body and status are guarded by a mutex, while the counter and the delay
// are atomics that a test can read or set without the lock.
class RemoteServer {
  public:
    RemoteServer() {
        server.Get("/remote.json", [this](const httplib::Request&, httplib::Response& res) {
            // Counted on arrival, before the delay, so a request still being held back is already
            // included.
            ++requests;
            // Held during the delay too, so a call to Serve made meanwhile waits until this answer
            // has been filled in.
            std::lock_guard lock(mutex_);
            if (delayMs > 0) {
                server.SleepUnlessStopping(std::chrono::milliseconds(delayMs.load()));
            }
            res.status = status_;
            res.set_content(body_, "application/json");
        });
        server.Start();
    }
    void Serve(std::string body, int status = 200) {
        // Body and status change under one lock, so a request cannot be answered with the new body
        // and the old status.
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }
    std::string Url() const { return server.Url("/remote.json"); }

    std::atomic<int> requests{0};
    std::atomic<int> delayMs{0};
    testutil::HttpTestServer server;

  private:
    std::mutex mutex_;
    std::string body_;
    int status_ = 200;
};

// Tests in this fixture start the game several times on the same data directory. What one run
// stores, such as the cache and the fetch date, is what the next run finds. A test ends a run by
// closing the scope that holds it before starting another.
class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProbeSettings::setups = 0;
        ProbeSettings::value.clear();
        remote.Serve(R"({"probe": "first", "coasters_order": "Condor;Wheel"})");
    }
    // One run of the game; `periodSeconds` is the cache period in force.
    std::unique_ptr<GameRun> Run(int periodSeconds = 43200) {
        // Makes the count one per run: a later run that applies its stored values once reads 1,
        // however many passes the earlier run made. The probe's value is left as it was.
        ProbeSettings::setups = 0;
        return std::make_unique<GameRun>(
            data.Path(),
            std::map<std::string, std::string>{
                {"remote_config.url", remote.Url()},
                {"remote_config.cache_expiration_seconds", std::to_string(periodSeconds)},
                {"remote_config.fetch_timeout_seconds", "5"}});
    }
    // Both flags are needed. Before initialisation no fetch is in progress either, so the second
    // flag alone would report a fetch as done before it had begun. A failed fetch counts as done
    // too.
    static bool FetchDone(const RemoteSettingsObjects& objects) {
        return objects.config->isInitialized && !objects.config->isFetchInProgress;
    }
    std::string StoredDate(GameRun& run) {
        // The fallback text tells a missing key apart from a stored text.
        return run.engine->Preferences().GetString(kDateKey, "(none)");
    }

    testutil::TempDir data;
    RemoteServer remote;
};

TEST_F(RemoteConfigTest, FirstRunAppliesNothingUntilItsFetchSucceedsThenOnePass) {
    // Keeps the fetch under way long enough for the five frames below to run while nothing has
    // been answered.
    remote.delayMs = 300;
    auto run = Run();
    int raised = 0;
    // Subscribed before the objects exist, so that no notification can be missed and the count of
    // 1 is exact.
    RemoteConfig::OnFetchComplete.Subscribe([&] { ++raised; });
    auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
    ASSERT_TRUE(run->StepUntil([&] { return objects.config->isFetchInProgress; }));
    run->Step(5);
    EXPECT_EQ(ProbeSettings::setups, 0) << "nothing is applied before the first fetch";
    EXPECT_FALSE(RemoteConfig::IsFetchComplete);
    // The built-in order has 19 entries and the served one has 2, so the size alone shows whether
    // remote values have reached the game.
    EXPECT_EQ(GameSettings::coasters_order.size(), 19u);

    ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects); }));
    EXPECT_EQ(ProbeSettings::setups, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(RemoteConfig::IsFetchComplete);
    EXPECT_EQ(ProbeSettings::value, "first");
    EXPECT_EQ(ProbeSettings::thread, std::this_thread::get_id())
        << "Setup runs on the game thread although the fetch completes on a worker";
    EXPECT_EQ(GameSettings::coasters_order, (std::vector<std::string>{"Condor", "Wheel"}));
    EXPECT_EQ(remote.requests, 1);
    EXPECT_TRUE(run->log.Contains("Fetch completed successfully!"));
    std::string date = StoredDate(*run);
    ASSERT_GT(date.size(), 1u);
    EXPECT_EQ(date[0], '-') << "a local-kind date reads as a negative number: " << date;
    auto decoded = io::DateTime::FromBinary(std::stoll(date));
    ASSERT_TRUE(decoded);
    // Reading the date back and finding it within a minute of now checks both the moment that was
    // stored and the way it is written as text.
    EXPECT_LT(std::chrono::abs(io::DateTime::Now() - *decoded), std::chrono::minutes(1));
    auto fetch = run->trace.Named("remote.fetch");
    ASSERT_EQ(fetch.size(), 1u);
    EXPECT_EQ(fetch[0].fields["status"], "completed");
    EXPECT_EQ(run->trace.Named("remote.apply").size(), 1u);
}

// The fetch date vouches for the stored values; once a corrupt cache was kept aside it
// vouches for nothing, and the next start fetches although the date is recent.
TEST_F(RemoteConfigTest, AfterACorruptCacheIsKeptAsideTheFetchDateNoLongerHoldsAFetchOff) {
    {
        auto run = Run();
        RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return RemoteConfig::IsFetchComplete; }));
    }
    const auto cache = services::LocalRemoteConfigService::CacheFile(data.Path());
    // Cut off inside a text, as an interrupted write might leave it, so it cannot be parsed. The
    // first run has ended by now and cannot write its good cache over this one.
    ASSERT_TRUE(WriteFileAtomically(cache, "{\"lastFetchStatus\": \"succ"));
    remote.Serve(R"({"probe": "second"})");
    auto run = Run();
    ASSERT_NE(StoredDate(*run), "(none)") << "a recent date is stored";
    auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
    ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
    // Two passes are expected: one at the start, because a date is stored, and one after the
    // fetch. Waiting for both keeps the checks below from looking between them.
    ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects) && ProbeSettings::setups == 2; }));
    // The server's count is not reset between runs: one request came from the first run and one
    // from this start. Under the default period of 12 hours the recent date would otherwise have
    // held the second one off.
    EXPECT_EQ(remote.requests, 2) << "the start fetched";
    EXPECT_EQ(ProbeSettings::value, "second");
    EXPECT_TRUE(std::filesystem::exists(cache.string() + ".unreadable-1"));
}

TEST_F(RemoteConfigTest, LaterRunsApplyTheStoredValuesAndFetchOnlyAfterTheCachePeriod) {
    {
        auto run = Run();
        RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return RemoteConfig::IsFetchComplete; }));
    }
    // The server changes its answer before the second run, so "first" in that run can only have
    // come from the stored values.
    remote.Serve(R"({"probe": "second", "coasters_order": "Wheel"})");
    std::string firstDate;
    {
        SCOPED_TRACE("a run within the cache period");
        auto run = Run();
        firstDate = StoredDate(*run);
        auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
        EXPECT_EQ(ProbeSettings::setups, 1) << "the stored values are applied at start";
        EXPECT_EQ(ProbeSettings::value, "first");
        EXPECT_FALSE(objects.config->isFetchInProgress) << "no fetch within the cache period";
        // Gives a fetch that should not happen 30 frames to show itself before the counts are
        // checked.
        run->Step(30);
        EXPECT_EQ(remote.requests, 1);
        EXPECT_EQ(ProbeSettings::setups, 1);
        // Matches any log line containing "Fetch", so neither a success nor an error may have been
        // logged.
        EXPECT_FALSE(run->log.Contains("Fetch"));
        EXPECT_EQ(StoredDate(*run), firstDate);
    }
    {
        SCOPED_TRACE("a run after the cache period");
        // A period of 0 s makes the stored fetch older than the period.
        auto run = Run(0);
        auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
        EXPECT_EQ(ProbeSettings::setups, 1);
        // The stored values are applied without waiting for the answer, so the game starts on the
        // old text and changes to "second" when the fetch completes.
        EXPECT_EQ(ProbeSettings::value, "first");
        EXPECT_TRUE(objects.config->isFetchInProgress);
        ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects); }));
        EXPECT_EQ(ProbeSettings::setups, 2) << "a second pass follows the fetch";
        EXPECT_EQ(ProbeSettings::value, "second");
        EXPECT_EQ(GameSettings::coasters_order, (std::vector<std::string>{"Wheel"}));
        EXPECT_EQ(remote.requests, 2);
        EXPECT_NE(StoredDate(*run), firstDate);
    }
}

TEST_F(RemoteConfigTest, AFailedFetchChangesNothingAndLosesNoStoredValue) {
    struct Case {
        const char* name;
        const char* body;
        int status;
    };
    // The first row fails by its status and the second lacks its closing brace. The last two are
    // valid JSON with status 200 but not an object, so a check for parse errors alone would let
    // them through.
    const Case cases[] = {
        {"server error", R"({"probe": "bad"})", 500},
        {"not JSON", R"({"probe": "bad")", 200},
        {"a JSON array", R"([{"probe": "bad"}])", 200},
        {"a JSON text", R"("probe")", 200},
    };
    {
        auto run = Run();
        RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return RemoteConfig::IsFetchComplete; }));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remote.Serve(c.body, c.status);
        // A period of 0 makes every row fetch; with the default one, the date stored by the first
        // run would hold the fetches off. The rows share one data directory, so a stored value
        // damaged by one row would also show in the next.
        auto run = Run(0);
        // Read before the objects are made, so it is the date the previous run left, to compare
        // with the one after the failure.
        std::string date = StoredDate(*run);
        auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
        ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects); }));
        // Exactly one line: the failure is logged once and not tried again within the run.
        EXPECT_EQ(run->log.Count("Fetch encountered an error."), 1);
        EXPECT_FALSE(run->log.Contains("Fetch completed successfully!"));
        EXPECT_EQ(ProbeSettings::setups, 1) << "only the stored values' pass at start";
        EXPECT_EQ(ProbeSettings::value, "first");
        EXPECT_EQ(GameSettings::coasters_order, (std::vector<std::string>{"Condor", "Wheel"}));
        EXPECT_EQ(StoredDate(*run), date) << "the stored date is not changed";
        auto fetch = run->trace.Named("remote.fetch");
        ASSERT_EQ(fetch.size(), 1u);
        EXPECT_EQ(fetch[0].fields["status"], "faulted");
    }
}

TEST_F(RemoteConfigTest, AFirstRunWhoseFetchFailsKeepsTheBuiltInValues) {
    remote.Serve("", 503);
    auto run = Run();
    auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
    ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
    ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects); }));
    EXPECT_EQ(ProbeSettings::setups, 0);
    EXPECT_FALSE(RemoteConfig::IsFetchComplete);
    // Without a stored date the next start still counts as a first run, and applies nothing until
    // a fetch succeeds.
    EXPECT_FALSE(run->engine->Preferences().HasKey(kDateKey));
    EXPECT_EQ(GameSettings::coasters_order.size(), 19u);
    EXPECT_TRUE(run->log.Contains("Fetch encountered an error."));
}

// A stored date answers two questions: whether there are stored values to apply, and whether they
// are recent. An unreadable one still answers the first with yes, but cannot hold a fetch off.
TEST_F(RemoteConfigTest, AnUnreadableStoredDateCountsAsNoDateAndAFetchFollowsAtOnce) {
    {
        auto run = Run();
        RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return RemoteConfig::IsFetchComplete; }));
    }
    // Among these, "-12x" begins like a number but does not end like one. 9223372036854775807 is
    // the largest signed 64-bit number, so it parses and must be refused as a date, while the last
    // text is too large for 64 bits.
    const char* texts[] = {"abc", "", "-12x", "9223372036854775807", "99999999999999999999"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("stored date \"") + text + "\"");
        auto run = Run();
        // Planted after the engine exists but before the objects are made, since these read the
        // date when they start.
        run->engine->Preferences().SetString(kDateKey, text);
        auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
        EXPECT_EQ(ProbeSettings::setups, 1)
            << "a stored date, readable or not, means stored values";
        EXPECT_TRUE(objects.config->isFetchInProgress) << "the period is 12 h, yet a fetch starts";
        EXPECT_TRUE(run->log.Contains("is not a stored date"));
        ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects); }));
        // The service answers this fetch from its own cache (its values are
        // younger than the period); the fetch still completes and applies.
        EXPECT_EQ(ProbeSettings::setups, 2);
        EXPECT_EQ(StoredDate(*run)[0], '-') << "a good date replaces the unreadable one";
    }
}

// For a date 30 days ahead the time since the fetch is negative, hence below any period. Compared
// just so, it would hold fetching off for 30 days and a further 12 hours, for instance after the
// device's clock was set back.
TEST_F(RemoteConfigTest, AStoredDateInTheFutureDoesNotHoldFetchingOff) {
    {
        auto run = Run();
        RemoteSettingsObjects::Create<ProbeSettings>();
        ASSERT_TRUE(run->StepUntil([&] { return RemoteConfig::IsFetchComplete; }));
    }
    auto run = Run();
    auto future = io::DateTime::Now() + std::chrono::days(30);
    run->engine->Preferences().SetString(kDateKey, std::to_string(future.ToBinary()));
    auto objects = RemoteSettingsObjects::Create<ProbeSettings>();
    ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
    EXPECT_TRUE(objects.config->isFetchInProgress);
}

TEST_F(RemoteConfigTest, TheFirstGroupThatDeclaresAKeyGivesItsDefault) {
    auto run = Run();
    // Replaces the fixture's document, which has an order of its own that would hide which default
    // was taken.
    remote.Serve("{}");
    auto objects = RemoteSettingsObjects::Create<EarlierOrder>();
    ASSERT_TRUE(run->StepUntil([&] { return objects.config->isInitialized; }));
    auto order = RemoteConfig::defaults.find("coasters_order");
    ASSERT_NE(order, RemoteConfig::defaults.end());
    EXPECT_EQ(std::get<std::string>(order->second), "Wheel;Teacup");
    // `coasters_order` is declared by EarlierOrder and by GameSettings but takes one place in the
    // map. A key added to any of the groups changes this number.
    EXPECT_EQ(RemoteConfig::defaults.size(), 14u) << "the five groups' keys, one of them twice";
    // std::get throws when the variant holds another type, so these lines check the type a default
    // is stored with as well as its value.
    EXPECT_EQ(std::get<std::int64_t>(RemoteConfig::defaults.at("more_games_show_every")), 2);
    EXPECT_EQ(std::get<bool>(RemoteConfig::defaults.at("interstitial_on_exit")), true);
    ASSERT_TRUE(run->StepUntil([&] { return FetchDone(objects); }));
    EXPECT_EQ(GameSettings::coasters_order, (std::vector<std::string>{"Wheel", "Teacup"}))
        << "an empty remote document answers the merged defaults";
}

// The exception from one group's Setup must stay with that group. ProbeSettings and GameSettings
// still receive the fetched values, the fetch still counts as complete and the listeners are told
// once.
TEST_F(RemoteConfigTest, AGroupWhoseSetupFailsStopsNeitherTheOthersNorTheListeners) {
    auto run = Run();
    int raised = 0;
    RemoteConfig::OnFetchComplete.Subscribe([&] { ++raised; });
    RemoteSettingsObjects::Create<BrokenSettings, ProbeSettings>();
    ASSERT_TRUE(run->StepUntil([&] { return RemoteConfig::IsFetchComplete; }));
    EXPECT_EQ(ProbeSettings::setups, 1);
    EXPECT_EQ(GameSettings::coasters_order, (std::vector<std::string>{"Condor", "Wheel"}));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(run->log.Contains("cannot read the broken group"));
}

// The service double: completions wait until the test delivers them, on
// another thread.
class RemoteConfigDoubleTest : public ::testing::Test {
  protected:
    // The service is handed over to Services, and `fake` is a borrowed pointer taken before the
    // move, for steering it during the test. It has to be installed before Start, because the
    // objects ask for the dependency check as soon as they are built.
    void SetUp() override {
        ProbeSettings::setups = 0;
        auto made = std::make_unique<services::testing::FakeRemoteConfigService>();
        fake = made.get();
        fake->SetRemoteValues({{"probe", "remote"}});
        Services::InstallRemoteConfig(std::move(made));
    }
    // Builds the objects, which ask for the dependency check at once.
    void Start() { objects = RemoteSettingsObjects::Create<ProbeSettings>(); }
    // Delivers the pending completions and runs the frames that hand them over.
    void Deliver() {
        // A completion arrives on another thread and takes effect in a later frame, hence the
        // steps. One call covers one stage: the first finishes the dependency check, whose
        // handling starts the fetch, and that fetch then waits for the next call.
        fake->RunPendingCompletions();
        run.Step(3);
    }

    // Declared ahead of `run`, which is built from its path; members are destroyed in reverse
    // order, so the directory outlives the run that uses it.
    testutil::TempDir data;
    GameRun run{data.Path()};
    services::testing::FakeRemoteConfigService* fake = nullptr;
    RemoteSettingsObjects objects;
};

// How the task ended and what the fetch achieved are separate. The log line follows the task's
// end, so it reports success here, while activating, applying and storing the date depend on the
// status.
TEST_F(RemoteConfigDoubleTest, ACompletedFetchWhoseStatusIsFailureAppliesNothing) {
    fake->nextFetchStatus = services::LastFetchStatus::Failure;
    Start();
    Deliver();  // the dependency check
    ASSERT_TRUE(objects.config->isFetchInProgress);
    Deliver();  // the fetch
    EXPECT_TRUE(run.log.Contains("Fetch completed successfully!"));
    EXPECT_EQ(ProbeSettings::setups, 0);
    EXPECT_EQ(fake->Activations(), 0);
    EXPECT_FALSE(run.engine->Preferences().HasKey(kDateKey));
    EXPECT_FALSE(objects.config->isFetchInProgress);
}

TEST_F(RemoteConfigDoubleTest, ACancelledFetchIsLoggedAndTheNextResumeTriesAgain) {
    fake->nextFetchEnd = services::TaskEnd::Cancelled;
    fake->nextFetchStatus = services::LastFetchStatus::Failure;
    Start();
    Deliver();
    Deliver();
    EXPECT_TRUE(run.log.Contains("Fetch canceled."));
    EXPECT_EQ(ProbeSettings::setups, 0);
    EXPECT_EQ(run.trace.Named("remote.fetch").at(0).fields["status"], "cancelled");

    // Set before the resume, because the resume starts the next fetch at once. No date was stored
    // by the cancelled fetch, so the cache period does not stand in the way.
    fake->nextFetchEnd = services::TaskEnd::Completed;
    fake->nextFetchStatus = services::LastFetchStatus::Success;
    run.engine->SetApplicationPaused(true);
    EXPECT_EQ(fake->Fetches(), 1) << "going to the background starts nothing";
    run.engine->SetApplicationPaused(false);
    // Checked without running a frame: the fetch is requested within the call that resumes the
    // game.
    EXPECT_EQ(fake->Fetches(), 2);
    Deliver();
    EXPECT_EQ(ProbeSettings::setups, 1);
    EXPECT_EQ(ProbeSettings::value, "remote");
}

TEST_F(RemoteConfigDoubleTest, AResumeWhileAFetchIsInProgressStartsNothing) {
    Start();
    // The dependency check is still pending here, so this resume comes before initialisation. Had
    // it started a fetch, the count after the delivery would be 2.
    run.engine->SetApplicationPaused(true);
    run.engine->SetApplicationPaused(false);
    Deliver();
    EXPECT_EQ(fake->Fetches(), 1) << "a resume before initialisation starts nothing either";
    ASSERT_TRUE(objects.config->isFetchInProgress);
    // This time initialisation is over but the fetch is unanswered, which is the other state in
    // which a resume must leave things alone.
    run.engine->SetApplicationPaused(true);
    run.engine->SetApplicationPaused(false);
    EXPECT_EQ(fake->Fetches(), 1);
    Deliver();
    EXPECT_EQ(ProbeSettings::setups, 1);
    fake->cacheExpiration = std::chrono::seconds(0);
    run.engine->SetApplicationPaused(true);
    run.engine->SetApplicationPaused(false);
    // The second fetch has not been delivered yet, so this pass comes from the values already
    // stored.
    EXPECT_EQ(ProbeSettings::setups, 2) << "each resume re-applies the stored values";
    EXPECT_EQ(fake->Fetches(), 2) << "and fetches once the cache period has run out";
    EXPECT_EQ(fake->LastFetchPeriod(), std::chrono::seconds(0));
}

// When the dependency check fails, the start stops there: no defaults are handed to the service,
// no fetch is made, analytics stay unready and no app handle is kept.
TEST_F(RemoteConfigDoubleTest, AnUnavailableServiceAppliesNothingAndAnalyticsNeverStart) {
    fake->dependencyStatus = services::DependencyStatus::UnavailableMissing;
    Start();
    Deliver();
    // Extra frames, so that a start that was merely late would be noticed.
    run.Step(10);
    EXPECT_FALSE(objects.config->isInitialized);
    EXPECT_FALSE(Analytics::AnalyticsReady);
    EXPECT_EQ(fake->Fetches(), 0);
    EXPECT_TRUE(fake->Defaults().empty());
    EXPECT_FALSE(NimbusBase::app);
}

TEST_F(RemoteConfigDoubleTest, TheStartMarksAnalyticsReadyAndKeepsTheAppHandle) {
    Start();
    // Checked before any frame or delivery: building the objects is enough to ask.
    EXPECT_EQ(fake->DependencyChecks(), 1);
    Deliver();
    EXPECT_TRUE(Analytics::AnalyticsReady);
    ASSERT_TRUE(NimbusBase::app);
    EXPECT_EQ(NimbusBase::app->name, "fake");
    EXPECT_EQ(fake->Defaults().at("probe"), "built-in");
    // The service receives its defaults as text, so the boolean false arrives as "false".
    EXPECT_EQ(fake->Defaults().at("interstitial_on_restart"), "false");
    // No period is set for this run, so this is the default: 12 hours, the same as the 43200
    // seconds that Run passes.
    EXPECT_EQ(fake->LastFetchPeriod(), std::chrono::hours(12));
}

TEST_F(RemoteConfigDoubleTest, ASecondStartUpObjectAndQueueRemoveThemselves) {
    Start();
    // The second set is not kept, since its start-up object and queue are expected to be gone
    // after the next frame. The checks compare with the first set, whose instances must remain in
    // charge.
    RemoteSettingsObjects::Create<ProbeSettings>();
    run.Step();
    EXPECT_EQ(NimbusBase::Instance.Get(), objects.nimbus);
    EXPECT_EQ(MainThreadQueue::instance.Get(), objects.queue);
    EXPECT_EQ(SceneObject::Find("Nimbus"), &objects.nimbus->Owner());
    EXPECT_EQ(fake->DependencyChecks(), 1) << "the copy asks nothing";
    // The first object sits in the long-lived scene, so loading another scene does not take it
    // away.
    EXPECT_TRUE(objects.nimbus->Owner().GetScene() == &run.engine->LongLivedScene());
}

}  // namespace
