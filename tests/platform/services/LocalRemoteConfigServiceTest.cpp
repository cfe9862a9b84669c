/*
 * Drives the remote configuration service against an HTTP server inside the test process, with an
 * injected clock and a temporary data directory. A fetch brings a document into a cache file, and
 * its values take effect on activation; tests follow that path through fresh, stale, failed,
 * malformed and cancelled fetches. Completions of local work need a pump, while those of network
 * transfers come from a worker thread, so most tests go through one helper that pumps and then
 * waits. Services made over the same directory share the cache file, which is how a later run is
 * imitated.
 */
#include "common/LogCapture.h"
#include "platform/services/LocalRemoteConfigService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "ServiceTestSupport.h"
#include "common/HttpTestServer.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/core/detail/PendingOutput.h"
#include "platform/services/Settings.h"

namespace platform::services {
namespace {

using namespace std::chrono_literals;
using servicetest::Completion;

class LocalRemoteConfigTest : public servicetest::GameThreadTest {
  protected:
    // The base SetUp goes first because it makes this thread the game thread. The handler runs on
    // a server thread, hence the atomic counter and the mutex around the document.
    void SetUp() override {
        GameThreadTest::SetUp();
        server_.Get("/config.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            std::lock_guard lock(documentMutex_);
            res.set_content(document_, "application/json");
        });
        server_.Start();
    }

    // Changes the answer of later requests. The lock is needed because the server may be reading
    // the document on its own thread.
    void Serve(std::string document) {
        std::lock_guard lock(documentMutex_);
        document_ = std::move(document);
    }

    // An empty address means the fixture's own server. The options hold a lambda on the fixture's
    // clock, so the service must be gone before the fixture is.
    std::unique_ptr<LocalRemoteConfigService> Make(std::string url = {}) {
        LocalRemoteConfigOptions options;
        options.url = url.empty() ? server_.Url("/config.json") : url;
        options.dataDirectory = dir_.Path();
        options.fetchTimeoutSeconds = 5;
        options.now = [this] { return clock_.load(); };
        return std::make_unique<LocalRemoteConfigService>(options);
    }

    // Fetches and waits for the end, pumping as the frames would.
    static TaskEnd FetchNow(RemoteConfigService& service, std::chrono::seconds period) {
        Completion<TaskEnd> done;
        service.Fetch(period, done.Callback());
        service.Pump();
        return done.Wait().first;
    }

    testutil::TempDir dir_;
    testutil::HttpTestServer server_;
    std::atomic<int> hits_{0};
    std::mutex documentMutex_;
    std::string document_ = R"({"coasters_order": "Condor;Wheel", "rate_show_every_menu": 4})";
    std::thread::id testThread_ = std::this_thread::get_id();
    // A fixed start, 480000 hours or 20000 days after the clock's epoch, so that cache ages depend
    // on the steps a test makes and not on the time it runs.
    std::atomic<std::chrono::system_clock::time_point> clock_{
        std::chrono::system_clock::time_point(std::chrono::hours(480000))};
};

TEST_F(LocalRemoteConfigTest, FetchesThenAnswersFromTheCacheUntilThePeriodRunsOut) {
    auto service = Make();
    service->SetDefaults({{"coasters_order", std::string("Wooden")}, {"banner_enabled", true}});

    EXPECT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
    EXPECT_EQ(hits_, 1);
    EXPECT_EQ(service->LastFetch(), LastFetchStatus::Success);
    // Fetched values count only once activated.
    EXPECT_EQ(service->GetString("coasters_order"), "Wooden");
    // True means that newly fetched values took effect. The second call has nothing new to apply
    // and returns false.
    EXPECT_TRUE(service->Activate());
    EXPECT_FALSE(service->Activate());
    EXPECT_EQ(service->GetString("coasters_order"), "Condor;Wheel");
    EXPECT_EQ(service->GetLong("rate_show_every_menu"), 4);
    EXPECT_TRUE(service->GetBool("banner_enabled"));  // a default the remote lacks

    Serve(R"({"coasters_order": "Teacup"})");
    // One second short of the period, the stored answer still serves. The further second below
    // makes the age exactly 3600 s, and that already counts as expired.
    clock_ = clock_.load() + 3599s;
    EXPECT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
    EXPECT_EQ(hits_, 1) << "a fetch within the period must not reach the server";

    clock_ = clock_.load() + 1s;
    EXPECT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
    EXPECT_EQ(hits_, 2);
    EXPECT_TRUE(service->Activate());
    EXPECT_EQ(service->GetString("coasters_order"), "Teacup");
    // Activation replaces the whole set instead of merging into it. This key had no default
    // either, so the read falls through to 0.
    EXPECT_EQ(service->GetLong("rate_show_every_menu"), 0) << "gone from the new document";
}

TEST_F(LocalRemoteConfigTest, ALaterRunAnswersFromTheStoredValues) {
    auto first = Make();
    ASSERT_EQ(FetchNow(*first, 3600s), TaskEnd::Completed);
    first->Activate();
    auto fetchedAt = first->Info().fetchTime;
    // Destroying the first service leaves the cache file as the only link to the second.
    first.reset();

    auto second = Make();
    // No Activate call is needed here: activated values are stored as such and are in force as
    // soon as the service is built.
    EXPECT_EQ(second->GetString("coasters_order"), "Condor;Wheel");
    EXPECT_EQ(second->Info().fetchTime, fetchedAt);
    EXPECT_EQ(second->Info().activatedFetchTime, fetchedAt);
    EXPECT_EQ(FetchNow(*second, 3600s), TaskEnd::Completed);
    EXPECT_EQ(hits_, 1);
}

TEST_F(LocalRemoteConfigTest, AFetchFromAnotherAddressIsNotAnsweredFromTheCache) {
    // The temporary service lives until the end of the full expression, so the reference inside
    // FetchNow stays valid for the whole fetch.
    ASSERT_EQ(FetchNow(*Make(), 3600s), TaskEnd::Completed);
    // The query alone makes this another address, though it reaches the same handler and so raises
    // the same counter.
    auto moved = Make(server_.Url("/config.json?v=2"));
    EXPECT_EQ(FetchNow(*moved, 3600s), TaskEnd::Completed);
    EXPECT_EQ(hits_, 2);
}

TEST_F(LocalRemoteConfigTest, AFailedFetchChangesNoValue) {
    auto service = Make();
    ASSERT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
    service->Activate();
    auto before = service->Info();

    // The inner server is started to obtain an address and destroyed at the end of the block, so
    // the fetch below meets one where nothing listens any more.
    std::string downUrl;
    {
        testutil::HttpTestServer down;
        down.Start();
        downUrl = down.Url("/config.json");
    }
    auto offline = Make(downUrl);
    EXPECT_EQ(FetchNow(*offline, 0s), TaskEnd::Faulted);
    EXPECT_EQ(offline->LastFetch(), LastFetchStatus::Failure);
    EXPECT_FALSE(offline->Activate());
    // This service never fetched anything itself; the value comes from the cache file that the
    // first service wrote.
    EXPECT_EQ(offline->GetString("coasters_order"), "Condor;Wheel");
    EXPECT_EQ(offline->Info().fetchTime, before.fetchTime);
}

TEST_F(LocalRemoteConfigTest, ADocumentThatIsNotAnObjectIsAFaultedFetch) {
    auto service = Make();
    ASSERT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
    service->Activate();
    std::string storedBefore = *ReadWholeFile(LocalRemoteConfigService::CacheFile(dir_.Path()));

    // Valid JSON of the wrong kind (array, text, number) must fail just like a truncated or empty
    // body.
    for (const char* document :
         {"[1, 2]", "\"coasters_order\"", "{\"coasters_order\": ", "", "42"}) {
        SCOPED_TRACE(document);
        Serve(document);
        // The clock stands still in this test, so a period of zero is what sends each round to the
        // server instead of the cache.
        EXPECT_EQ(FetchNow(*service, 0s), TaskEnd::Faulted);
        EXPECT_EQ(service->LastFetch(), LastFetchStatus::Failure);
        EXPECT_FALSE(service->Activate());
        EXPECT_EQ(service->GetString("coasters_order"), "Condor;Wheel");
    }
    auto stored =
        nlohmann::json::parse(*ReadWholeFile(LocalRemoteConfigService::CacheFile(dir_.Path())));
    auto before = nlohmann::json::parse(storedBefore);
    // The sections are compared after parsing, not the files byte by byte, because the recorded
    // fetch status may change.
    EXPECT_EQ(stored["fetched"], before["fetched"]);
    EXPECT_EQ(stored["activated"], before["activated"]);
}

// A hostile server: nesting that overflowed the stack while the cache was written, nesting
// whose indented cache grew with the square of the depth, numbers no double holds, and
// bytes that are not UTF-8. None reaches the cache; none stops the service.
TEST_F(LocalRemoteConfigTest, AHostileDocumentIsRefusedAndTheCacheStaysSmall) {
    // Builds an object whose one value is wrapped in the given number of arrays: depth 2 gives
    // {"more_games_data": [[1]]}.
    auto nested = [](int depth) {
        return R"({"more_games_data": )" + std::string(static_cast<std::size_t>(depth), '[') + "1" +
               std::string(static_cast<std::size_t>(depth), ']') + "}";
    };
    auto service = Make();
    ASSERT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
    const std::string storedBefore =
        *ReadWholeFile(LocalRemoteConfigService::CacheFile(dir_.Path()));
    for (const std::string& document :
         {nested(100000), nested(5000), std::string(R"({"rate_show_every_menu": 1e999})"),
          std::string("{\"fb_url\": \"\xFF\xFE\"}")}) {
        SCOPED_TRACE(document.substr(0, 40));
        Serve(document);
        // A new capture for each document, so that an earlier round's message cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(FetchNow(*service, 0s), TaskEnd::Faulted);
        // The message is logged on the worker and reaches the capture at a flush, so the flush
        // must come before the check.
        platform::detail::FlushPendingLog();
        EXPECT_TRUE(log.Contains("not valid JSON"));
        auto stored =
            nlohmann::json::parse(*ReadWholeFile(LocalRemoteConfigService::CacheFile(dir_.Path())));
        auto before = nlohmann::json::parse(storedBefore);
        EXPECT_EQ(stored["fetched"], before["fetched"]) << "only the status changes";
        EXPECT_EQ(stored["lastFetchStatus"], "failure");
    }
    // As deep as a document may be: the cache stays within a small multiple of it.
    const std::string deep = nested(60);
    Serve(deep);
    ASSERT_EQ(FetchNow(*service, 0s), TaskEnd::Completed);
    ASSERT_TRUE(service->Activate());
    const auto size = std::filesystem::file_size(LocalRemoteConfigService::CacheFile(dir_.Path()));
    // The document is 20 + 60 + 1 + 60 + 1 = 142 bytes, which puts the limit at 3 * 142 + 400 =
    // 826. The cache has both a fetched and an activated section, so a multiple of the document is
    // expected; indentation growing with depth would break the limit.
    EXPECT_LT(size, 3 * deep.size() + 400);
}

TEST_F(LocalRemoteConfigTest, AnUnreadableCacheIsKeptAsideAndIgnored) {
    std::filesystem::path cache = LocalRemoteConfigService::CacheFile(dir_.Path());
    // Three levels of damage: not JSON, JSON but not an object, and an object whose fetch time is
    // not a time.
    for (const char* content :
         {"{ not json", "[]", R"({"lastFetchStatus": "success", "fetched": {"time": "yesterday",
            "values": {}}, "activated": null})"}) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(WriteFileAtomically(cache, content));
        // The cache is read while the service is being built, so the capture has to exist before
        // Make.
        LogCapture log;
        auto service = Make();
        EXPECT_TRUE(log.Contains("unreadable")) << "the player's data is not silently dropped";
        EXPECT_FALSE(std::filesystem::exists(cache));
        EXPECT_EQ(service->GetString("coasters_order"), "");
        EXPECT_EQ(service->LastFetch(), LastFetchStatus::NoFetchYet);
        // A fetch writes a good cache again, which the next round overwrites with its own bad
        // content.
        EXPECT_EQ(FetchNow(*service, 3600s), TaskEnd::Completed);
        EXPECT_TRUE(std::filesystem::exists(cache));
    }
    // The directory is not emptied between rounds, so the numbers run on from 1 to 3. Number 1
    // still holding the first content shows that later rounds did not overwrite it.
    for (int n = 1; n <= 3; ++n) {
        auto aside = cache.string() + ".unreadable-" + std::to_string(n);
        EXPECT_TRUE(std::filesystem::exists(aside)) << aside;
    }
    EXPECT_EQ(*ReadWholeFile(cache.string() + ".unreadable-1"), "{ not json");
}

// Local work (the dependency check, an answer from the stored values, a file:// document)
// completes at the next pump, on the pumping thread, never inside the call; a network
// transfer completes on the worker when it ends.
TEST_F(LocalRemoteConfigTest, LocalWorkCompletesAtThePumpAndTransfersOnTheWorker) {
    auto service = Make();
    std::atomic<int> checks{0};
    service->CheckAndFixDependencies([&](DependencyStatus s) {
        EXPECT_EQ(s, DependencyStatus::Available);
        EXPECT_EQ(std::this_thread::get_id(), testThread_);
        ++checks;
    });
    // Gives a completion that wrongly came from another thread time to show itself before the
    // count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(checks, 0) << "not before the pump";
    service->Pump();
    EXPECT_EQ(checks, 1);

    Completion<TaskEnd> fetched;
    // FetchNow is avoided here because it pumps; with no pump after this call, the completion can
    // only have come from the worker.
    service->Fetch(3600s, fetched.Callback());
    auto [end, fetchThread] = fetched.Wait();
    EXPECT_EQ(end, TaskEnd::Completed);
    EXPECT_NE(fetchThread, testThread_) << "a transfer ends on the worker";

    // A plain int is enough, as this callback runs on the test's own thread during the pump.
    int cached = 0;  // answered from the stored values: local work
    service->Fetch(3600s, [&](TaskEnd e) {
        EXPECT_EQ(e, TaskEnd::Completed);
        ++cached;
    });
    EXPECT_EQ(cached, 0);
    service->Pump();
    EXPECT_EQ(cached, 1);
    EXPECT_EQ(hits_, 1);

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the fetch reads it.
    std::ofstream(dir_ / "remote.json") << R"({"coasters_order": "Wheel"})";
    auto local = Make("file://" + (dir_ / "remote.json").string());
    int fromFile = 0;
    local->Fetch(0s, [&](TaskEnd e) {
        EXPECT_EQ(e, TaskEnd::Completed);
        ++fromFile;
    });
    local->Pump();
    EXPECT_EQ(fromFile, 1) << "a file:// document lands at the pump, whatever the load";
    local->Activate();
    EXPECT_EQ(local->GetString("coasters_order"), "Wheel");
}

// A server that trickles its answer never holds a frame: the pump returns at once while the
// transfer runs, and its end arrives later, on the worker.
TEST_F(LocalRemoteConfigTest, ATricklingServerNeverHoldsAFrame) {
    testutil::HttpTestServer slow;
    slow.Get("/config.json", [&slow](const httplib::Request&, httplib::Response& res) {
        // The provider is called again with the number of bytes sent so far. Offset 0 sends the 6
        // bytes {"a": and a space, offset 6 sends the 2 bytes 1}, and offset 8 ends the body. With
        // 150 ms before each piece, the transfer takes about 300 ms.
        res.set_chunked_content_provider(
            "application/json", [&slow](size_t offset, httplib::DataSink& sink) {
                if (offset >= 8) {
                    sink.done();
                    return true;
                }
                slow.SleepUnlessStopping(std::chrono::milliseconds(150));
                sink.write(offset == 0 ? "{\"a\": " : "1}      ", offset == 0 ? 6 : 2);
                return true;
            });
    });
    slow.Start();
    auto service = Make(slow.Url("/config.json"));
    Completion<TaskEnd> done;
    service->Fetch(0s, done.Callback());
    auto worst = std::chrono::steady_clock::duration::zero();
    // Twenty frames of 16 ms make about 320 ms, enough to span the whole transfer. The slowest
    // pump is what counts, since an average would hide a single stalled frame.
    for (int frame = 0; frame < 20; ++frame) {
        auto started = std::chrono::steady_clock::now();
        service->Pump();
        worst = std::max(worst, std::chrono::steady_clock::now() - started);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // The limit lies well below the 150 ms wait for one piece, so a pump that blocked on even one
    // would exceed it.
    EXPECT_LT(worst, 50ms) << "a frame waited for the transfer";
    EXPECT_EQ(done.Wait().first, TaskEnd::Completed);
    service->Activate();
    EXPECT_EQ(service->GetLong("a"), 1);
}

TEST_F(LocalRemoteConfigTest, ShutdownCancelsAFetchInFlightAndThoseQueued) {
    testutil::HttpTestServer slow;
    slow.Get("/config.json", [&slow](const httplib::Request&, httplib::Response& res) {
        // The answer takes 20 s and the fetch time-out is 5 s, so a shutdown within the 3 s
        // allowed below cannot have waited for either.
        slow.SleepUnlessStopping(std::chrono::milliseconds(20000));
        res.set_content("{\"a\": 1}", "application/json");
    });
    slow.Start();
    auto service = Make(slow.Url("/config.json"));
    Completion<TaskEnd> inFlight, queued;
    service->Fetch(0s, inFlight.Callback());
    service->Fetch(0s, queued.Callback());
    // Lets the worker start on the first fetch, leaving the second one queued behind it, so both
    // states are covered.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    auto started = std::chrono::steady_clock::now();
    service->Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << "quitting waits out no time-out";
    // Nothing pumps in this test: cancelled fetches must still deliver their completion, or a
    // caller would wait for ever.
    EXPECT_EQ(inFlight.Wait().first, TaskEnd::Cancelled);
    EXPECT_EQ(queued.Wait().first, TaskEnd::Cancelled);
    EXPECT_EQ(service->GetLong("a"), 0);

    Completion<TaskEnd> late;
    // A fetch made after shutdown is answered as cancelled too, not dropped silently.
    service->Fetch(0s, late.Callback());
    EXPECT_EQ(late.Wait().first, TaskEnd::Cancelled);
}

TEST_F(LocalRemoteConfigTest, TheShippedSettingsFetchTheShippedDocument) {
    Settings settings = Settings::LoadShipped();
    auto options = LocalRemoteConfigOptions::FromSettings(settings, dir_.Path());
    EXPECT_EQ(options.defaultCacheExpiration, 12h);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(options.url.rfind("file://", 0), 0u);
    LocalRemoteConfigService service(options);
    ASSERT_EQ(FetchNow(service, service.DefaultCacheExpiration()), TaskEnd::Completed);
    service.Activate();
    // 17 is the length of the expected text: 7 characters for "Condor;" and 10 for "StegoRide;".
    EXPECT_EQ(service.GetString("coasters_order").substr(0, 17), "Condor;StegoRide;");
    EXPECT_EQ(service.GetLong("rate_show_every_menu"), 3);
    EXPECT_FALSE(nlohmann::json::parse(service.GetString("more_games_data"))["games"].empty());
}

TEST_F(LocalRemoteConfigTest, TypedValuesReadActivatedThenDefaultsThenNothing) {
    // The values are chosen for conversion: a flag and a ratio given as texts, and a number that
    // is 2^32 + 2, which would read as 2 if cut to 32 bits.
    Serve(R"({"flag": "on", "big": 4294967298, "ratio": "0.25", "nested": {"a": [1]},
              "absent": null})");
    auto service = Make();
    service->SetDefaults({{"flag", false},
                          {"count", std::int64_t{7}},
                          {"ratio", 0.5},
                          {"only_default", std::string("yes")}});
    // Before any activation the defaults answer; the same keys are read again below, once the
    // remote values override them.
    EXPECT_FALSE(service->GetBool("flag"));
    EXPECT_EQ(service->GetLong("count"), 7);
    EXPECT_DOUBLE_EQ(service->GetDouble("ratio"), 0.5);

    ASSERT_EQ(FetchNow(*service, 0s), TaskEnd::Completed);
    service->Activate();
    EXPECT_TRUE(service->GetBool("flag"));
    EXPECT_EQ(service->GetLong("big"), 4294967298);
    EXPECT_DOUBLE_EQ(service->GetDouble("ratio"), 0.25);
    // An object read as a string comes back as compact JSON text, without the spaces it was served
    // with.
    EXPECT_EQ(service->GetString("nested"), R"({"a":[1]})");
    // A null value reads like a missing one, as the empty text.
    EXPECT_EQ(service->GetString("absent"), "");
    // The default is the text "yes", which the boolean read accepts as true, just as it accepts
    // "on" from the remote document.
    EXPECT_TRUE(service->GetBool("only_default"));
    EXPECT_EQ(service->GetString("unknown"), "");
    EXPECT_FALSE(service->GetBool("unknown"));
    EXPECT_EQ(service->GetLong("unknown"), 0);
    EXPECT_EQ(service->GetDouble("unknown"), 0.0);
}

}  // namespace
}  // namespace platform::services
