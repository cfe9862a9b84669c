// The analytics service's sending side against a real HTTP server on 127.0.0.1: batches as
// OpenTelemetry logs, the outbox left only on 2xx, retries and their waits, refused batches,
// the bound of the outbox, the player's switch, and what a quit leaves for the next start.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ServiceTestSupport.h"
#include "common/HttpTestServer.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsOutbox.h"
#include "platform/services/LocalAnalyticsService.h"

namespace platform::services {
namespace {

using Clock = std::chrono::steady_clock;

// A logs endpoint that answers as the test says and keeps what it took.
class Endpoint {
  public:
    // The handler runs on the server's thread while the test reads from its own, so it holds the
    // mutex throughout. The route is registered before Start, so no request can arrive without a
    // handler.
    Endpoint() {
        server_.Server().Post("/v1/logs",
                              [this](const httplib::Request& req, httplib::Response& res) {
                                  std::lock_guard lock(mutex_);
                                  Post post;
                                  post.at = Clock::now();
                                  post.gzip = req.get_header_value("Content-Encoding") == "gzip";
                                  // With exceptions turned off, a body that is not JSON becomes a
                                  // discarded value instead of throwing inside the server. The
                                  // tests read gzipped posts through this field too, so the body
                                  // has been unpacked by the time it gets here.
                                  post.body = nlohmann::json::parse(req.body, nullptr, false);
                                  // Scripted answers are used up from the front, then 200 is the
                                  // rule: after Answer({400}) the first post gets 400 and the
                                  // second 200.
                                  const int status = answers_.empty() ? 200 : answers_.front();
                                  if (!answers_.empty()) {
                                      answers_.erase(answers_.begin());
                                  }
                                  post.status = status;
                                  // The post is recorded before its response goes out. A test that
                                  // has seen the post therefore can't assume the sender has
                                  // handled the answer, which is why the tests wait for Pending
                                  // separately.
                                  posts_.push_back(post);
                                  res.status = status;
                                  if (status == 429 || status == 503) {
                                      res.set_header("Retry-After", retryAfter_);
                                  }
                                  res.set_content("{}", "application/json");
                              });
        server_.Start();
    }
    struct Post {
        Clock::time_point at;
        bool gzip = false;
        int status = 0;
        nlohmann::json body;
        // The seqs the post carried.
        std::vector<std::int64_t> Seqs() const {
            std::vector<std::int64_t> seqs;
            // The path is walked without checks on a const value, so call this only for a post
            // that has the full logs structure. Records are read in order, so the result also
            // shows the order of the events.
            for (const auto& record : body["resourceLogs"][0]["scopeLogs"][0]["logRecords"]) {
                for (const auto& a : record["attributes"]) {
                    if (a["key"] == "dinopark.seq") {
                        // The JSON form of OpenTelemetry carries 64-bit integers as strings, hence
                        // the conversion from text.
                        seqs.push_back(std::stoll(a["value"]["intValue"].get<std::string>()));
                    }
                }
            }
            return seqs;
        }
    };
    // Replaces what is left of the earlier script and does not add to it. The retryAfter text goes
    // out only with a 429 or 503.
    void Answer(std::vector<int> statuses, std::string retryAfter = "1") {
        std::lock_guard lock(mutex_);
        answers_ = std::move(statuses);
        retryAfter_ = std::move(retryAfter);
    }
    std::vector<Post> Posts() {
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, since the server's thread may append to posts_ and
        // move its storage at any moment.
        return posts_;
    }
    // Waits up to 15 s until `count` posts arrived.
    std::vector<Post> WaitFor(std::size_t count) {
        const auto until = Clock::now() + std::chrono::seconds(15);
        // Posts takes the lock afresh in each round and the sleep holds none, so the handler can
        // get in. On a timeout the caller receives what there is and has to check the size itself.
        while (Posts().size() < count && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Posts();
    }
    std::string Url() const { return server_.Url("/v1/logs"); }

  private:
    testutil::HttpTestServer server_;
    std::mutex mutex_;
    std::vector<int> answers_;
    std::string retryAfter_ = "1";
    std::vector<Post> posts_;
};

class AnalyticsSendingTest : public servicetest::GameThreadTest {
  protected:
    // Services built from these options in one test share the folder, so a second one finds what
    // the first left behind. An interval of an hour keeps the timer out of the tests: events leave
    // through a full batch, a Flush or a new start. The short minimum backoff keeps the retries
    // quick.
    LocalAnalyticsOptions Options(std::size_t batch = 3) {
        LocalAnalyticsOptions o;
        o.dataDirectory = dir_.Path();
        o.endpoint = endpoint_.Url();
        o.batchSize = batch;
        o.intervalSeconds = 3600;
        o.installId = "install-1";
        o.minBackoffSeconds = 0.2;
        return o;
    }
    // Gives up silently after 15 s, so callers repeat the condition as an expectation where the
    // result matters.
    static void WaitUntil(const std::function<bool()>& done) {
        const auto until = Clock::now() + std::chrono::seconds(15);
        while (!done() && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    testutil::TempDir dir_;
    Endpoint endpoint_;
};

TEST_F(AnalyticsSendingTest, FullBatchesLeaveAsGzippedLogsAndOnlyA2xxEmptiesTheOutbox) {
    LocalAnalyticsService analytics(Options());
    // Seven events at three per batch make two full batches and leave number 7 over.
    for (int i = 0; i < 7; ++i) {
        analytics.LogEvent("Menu", "mode", "VR");
    }
    const auto posts = endpoint_.WaitFor(2);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_TRUE(posts[0].gzip);
    EXPECT_EQ(posts[0].Seqs(), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(posts[1].Seqs(), (std::vector<std::int64_t>{4, 5, 6}));
    const auto& resource = posts[0].body["resourceLogs"][0]["resource"]["attributes"];
    // Attributes are checked by position, so a change to the order of the resource attributes
    // breaks this test even if the contents stay the same.
    EXPECT_EQ(resource[2]["key"], "dinopark.install_id");
    EXPECT_EQ(resource[2]["value"]["stringValue"], "install-1");
    const auto& record = posts[0].body["resourceLogs"][0]["scopeLogs"][0]["logRecords"][0];
    EXPECT_EQ(record["body"]["stringValue"], "Menu");
    EXPECT_TRUE(record["timeUnixNano"].is_string());
    // Events leave the outbox once the answer has been handled, which can be a little after the
    // endpoint recorded the post: 7 - 6 = 1 remains.
    WaitUntil([&] { return analytics.Pending() == 1; });
    EXPECT_EQ(analytics.Pending(), 1u) << "the seventh waits for its batch or the interval";
    // Flush sends a batch that is not full; without it number 7 would wait for the hour-long
    // interval.
    analytics.Flush();
    ASSERT_EQ(endpoint_.WaitFor(3).size(), 3u);
    EXPECT_EQ(endpoint_.Posts()[2].Seqs(), (std::vector<std::int64_t>{7}));
    WaitUntil([&] { return analytics.Pending() == 0; });
    EXPECT_EQ(analytics.Pending(), 0u);
}

// Failures keep the batch, later attempts wait longer each time, a 429 waits what the server
// asks, and the same events (same numbers) arrive once the server takes them.
TEST_F(AnalyticsSendingTest, FailuresAreRetriedWithGrowingWaitsAndRetryAfterIsHonoured) {
    // Three failures, one 429 that asks for 2 s, then success: five posts for a single batch.
    endpoint_.Answer({500, 500, 500, 429, 200}, "2");
    LocalAnalyticsService analytics(Options());
    for (int i = 0; i < 3; ++i) {
        analytics.LogEvent("inter_request");
    }
    const auto posts = endpoint_.WaitFor(5);
    ASSERT_EQ(posts.size(), 5u);
    for (const auto& p : posts) {
        // The numbers belong to the events and not to the attempt, so a resend carries the same
        // ones and a receiver can recognise a repeat.
        EXPECT_EQ(p.Seqs(), (std::vector<std::int64_t>{1, 2, 3})) << "the same batch each time";
    }
    using std::chrono::duration;
    const double first = duration<double>(posts[1].at - posts[0].at).count();
    const double third = duration<double>(posts[3].at - posts[2].at).count();
    // The lower bounds leave room: 0.1 is half of the 0.2 s minimum, and 0.4 is half of that
    // minimum doubled twice. Times are taken as posts reach the server, so the gaps also contain
    // the transfer; that is why there are no upper bounds.
    EXPECT_GE(first, 0.1);
    EXPECT_GE(third, 0.4) << "waits grow: " << first << " then " << third;
    EXPECT_GE(duration<double>(posts[4].at - posts[3].at).count(), 1.9) << "Retry-After: 2";
    WaitUntil([&] { return analytics.Pending() == 0; });
    EXPECT_EQ(analytics.Pending(), 0u);
}

TEST_F(AnalyticsSendingTest, ABatchRefusedWithA4xxIsDroppedWithOneWarningAndTheRestGoes) {
    // Only the first post is refused; the second finds the script empty and gets 200.
    endpoint_.Answer({400});
    platform::LogCapture log;
    LocalAnalyticsService analytics(Options());
    for (int i = 0; i < 6; ++i) {
        analytics.LogEvent("Menu", "mode", "3D");
    }
    const auto posts = endpoint_.WaitFor(2);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].status, 400);
    // A refused batch is not tried again, unlike one that met a 500: the second post already
    // carries 4 to 6. Keeping the first would block the events behind it.
    EXPECT_EQ(posts[1].Seqs(), (std::vector<std::int64_t>{4, 5, 6}));
    WaitUntil([&] { return analytics.Pending() == 0; });
    // This is the fixture's Flush and not the service's: it delivers what other threads handed to
    // the game thread, so the warning is counted after that.
    Flush();
    EXPECT_EQ(log.Count("refused a batch of 3 events"), 1);
}

// Past its bound the outbox drops the oldest, and says how many in an event of its own.
TEST_F(AnalyticsSendingTest, AFullOutboxDropsTheOldestAndReportsHowMany) {
    {
        // A batch size of 100 is out of reach here, so the bound of the outbox acts and not a full
        // batch.
        LocalAnalyticsOptions o = Options(100);
        // Without an endpoint nothing can leave, so the outbox really fills up: of the events
        // numbered 1 to 8 it keeps 4 to 8.
        o.endpoint.clear();
        o.outboxSize = 5;
        LocalAnalyticsService analytics(o);
        for (int i = 0; i < 8; ++i) {
            analytics.LogEvent("banner_load_failed", "error_code", i);
        }
        EXPECT_EQ(analytics.Pending(), 5u);
    }
    LocalAnalyticsOptions o = Options(100);
    // The second service needs the same bound, because the report has to compete for one of the
    // five places.
    o.outboxSize = 5;
    LocalAnalyticsService analytics(o);
    analytics.Flush();
    const auto posts = endpoint_.WaitFor(1);
    ASSERT_EQ(posts.size(), 1u);
    // The report takes number 9, and making room for it pushes out 4, which leaves 5 to 9.
    EXPECT_EQ(posts[0].Seqs(), (std::vector<std::int64_t>{5, 6, 7, 8, 9}))
        << "the oldest three and the one the report pushed out are gone";
    const auto& last = posts[0].body["resourceLogs"][0]["scopeLogs"][0]["logRecords"][4];
    EXPECT_EQ(last["body"]["stringValue"], "analytics_dropped");
    // The count covers 1, 2 and 3, dropped in the first run; event 4, displaced by the report
    // itself, is not included. The attribute is again found by its position.
    EXPECT_EQ(last["attributes"][4]["value"]["intValue"], "3");
}

TEST_F(AnalyticsSendingTest, SwitchedOffItSendsNothingEmptiesTheOutboxAndKeepsNothing) {
    LocalAnalyticsService analytics(Options(2));
    // One event is below the batch size of 2, so it is still waiting when sending is switched off.
    analytics.LogEvent("Menu", "mode", "3D");
    analytics.SetSending(false);
    EXPECT_EQ(analytics.Pending(), 0u);
    analytics.LogEvent("Menu", "mode", "3D");
    analytics.LogEvent("Menu", "mode", "3D");
    EXPECT_EQ(analytics.Pending(), 0u);
    // The events kept on disk are gone as well, so a later start has nothing left over to send.
    EXPECT_TRUE(LocalAnalyticsService::ReadEvents(dir_.Path()).empty());
    // That nothing is sent can't be waited for, so a send started by mistake gets 200 ms to show
    // up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(endpoint_.Posts().empty());
    analytics.SetSending(true);
    analytics.LogEvent("IslandPark", "mode", "VR");
    analytics.LogEvent("IslandPark", "mode", "VR");
    const auto posts = endpoint_.WaitFor(1);
    ASSERT_EQ(posts.size(), 1u);
    // The first event used number 1, and the two logged while switched off used none, so counting
    // resumes at 2.
    EXPECT_EQ(posts[0].Seqs(), (std::vector<std::int64_t>{2, 3}))
        << "numbers go on; nothing from while it was off";
}

// A server that never answers: the quit waits at most its two seconds, and the events are
// sent, with the same numbers, at the next start.
TEST_F(AnalyticsSendingTest, AQuitWaitsAtMostTwoSecondsAndTheRestGoesAtTheNextStart) {
    testutil::HttpTestServer silent;
    silent.Server().Post("/v1/logs", [&silent](const httplib::Request&, httplib::Response& res) {
        // A minute is longer than both the 30 s request timeout and the quit's own limit, so no
        // answer comes in time to help the quit.
        silent.SleepUnlessStopping(std::chrono::milliseconds(60000));
        res.status = 200;
    });
    silent.Start();
    {
        LocalAnalyticsOptions o = Options(100);
        o.endpoint = silent.Url("/v1/logs");
        // The request timeout is set far above two seconds; the short wait measured below thus
        // comes from the quit's limit and not from a request that timed out.
        o.requestTimeoutSeconds = 30;
        auto analytics = std::make_unique<LocalAnalyticsService>(o);
        analytics->LogEvent("Menu", "mode", "3D");
        analytics->LogEvent("SocialButton_Twitter");
        const auto start = Clock::now();
        // The destructor is the quit. The lower bound shows that it does try to send and waits for
        // the answer; the upper one allows a second of slack over the limit.
        analytics.reset();
        const double waited = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_LT(waited, 3.0);
        EXPECT_GE(waited, 1.5);
    }
    EXPECT_EQ(LocalAnalyticsService::ReadEvents(dir_.Path()).size(), 2u);
    // The new service uses the endpoint that answers. Two events do not fill a batch of 100 and
    // Flush is not called, so the post can only come from the start picking up what was left.
    LocalAnalyticsService analytics(Options(100));
    const auto posts = endpoint_.WaitFor(1);
    ASSERT_EQ(posts.size(), 1u) << "left-overs are due at once";
    EXPECT_EQ(posts[0].Seqs(), (std::vector<std::int64_t>{1, 2}));
}

}  // namespace
}  // namespace platform::services
