/*
 * Exercises notifications that are scheduled into a file in a data directory, then listed, expired
 * and cancelled. The services here get an injected clock, so time moves for them when a test
 * stores a new value. Because the state lives in the directory, a second service or the free
 * listing functions can read what an earlier service wrote. Two tests plant damaged files there
 * and check that the contents are moved aside and kept.
 */
#include "common/LogCapture.h"
#include "common/TraceCapture.h"
#include "platform/services/LocalNotificationService.h"

#include <gtest/gtest.h>

#include <atomic>

#include "ServiceTestSupport.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"

namespace platform::services {
namespace {

using namespace std::chrono_literals;
using SystemClock = std::chrono::system_clock;

class LocalNotificationTest : public servicetest::GameThreadTest {
  protected:
    LocalNotificationService Make() {
        // The service holds a lambda that captures the fixture, so it must not outlive the test.
        // The clock is read at call time, which lets a test move time under a service that already
        // exists.
        return LocalNotificationService(dir_.Path(), [this] { return clock_.load(); });
    }
    static NotificationRequest Request(double delay, std::string title, std::string message) {
        NotificationRequest r;
        r.delaySeconds = delay;
        r.title = std::move(title);
        r.message = std::move(message);
        return r;
    }

    testutil::TempDir dir_;
    // Now, so that the free listing functions (which read the system clock) agree;
    // whole seconds, as the file keeps times to 100 ns.
    std::atomic<SystemClock::time_point> clock_{
        std::chrono::floor<std::chrono::seconds>(SystemClock::now())};
};

TEST_F(LocalNotificationTest, PendingNotificationsSurviveInTheDataDirectory) {
    // The icons differ from those the plain request is checked for below, so a field lost in
    // storage would show. The accented letter also takes non-ASCII text through the file.
    NotificationRequest tinted =
        Request(3600, "New episode in", "Épisode 4 est maintenant disponible!");
    tinted.smallIcon = SmallIcon::Star;
    tinted.smallIconTint = {1.0f, 0.5f, 0.25f, 1.0f};
    tinted.largeIcon = LargeIcon::None;
    {
        auto service = Make();
        EXPECT_EQ(service.Schedule(Request(7200, "tit10", "msg10")), 1);
        EXPECT_EQ(service.Schedule(tinted), 2);
    }
    auto pending = Make().Pending();
    ASSERT_EQ(pending.size(), 2u);
    // Ids follow the order of scheduling and the list follows the due time: id 2 is due after 3600
    // s and so precedes id 1, due after 7200 s.
    EXPECT_EQ(pending[0].id, 2) << "soonest first";
    EXPECT_EQ(pending[0].request.title, tinted.title);
    EXPECT_EQ(pending[0].request.message, tinted.message);
    EXPECT_EQ(pending[0].request.smallIcon, SmallIcon::Star);
    EXPECT_EQ(pending[0].request.smallIconTint, tinted.smallIconTint);
    EXPECT_EQ(pending[0].request.largeIcon, LargeIcon::None);
    EXPECT_EQ(pending[1].request.smallIcon, SmallIcon::Event);
    EXPECT_EQ(pending[1].request.largeIcon, LargeIcon::ApplicationIcon);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(pending[1].dueAt -
                                                                    pending[1].scheduledAt),
              7200s);

    std::string listing = ListPendingNotifications(dir_.Path());
    EXPECT_NE(listing.find("2 pending notifications"), std::string::npos) << listing;
    EXPECT_LT(listing.find("\"New episode in\""), listing.find("\"tit10\"")) << listing;
    // The tint as two hex digits per channel, alpha last: 1.0 gives FF, 0.5 * 255 = 127.5 rounds
    // to 128 or 80, and 0.25 * 255 = 63.75 rounds to 64 or 40.
    EXPECT_NE(listing.find("#FF8040FF"), std::string::npos) << listing;
    auto json = PendingNotificationsJson(dir_.Path());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["title"], "tit10");
    EXPECT_EQ(json[1]["smallIcon"], "event");
}

TEST_F(LocalNotificationTest, CancelAllThenScheduleLeavesOnlyTheNewOnes) {
    auto service = Make();
    TraceCapture trace;
    // Going to the background twice within 5 s, each time replacing everything.
    for (int pause = 0; pause < 2; ++pause) {
        // With T as the starting time, the first pass schedules for T+5 and T+10, the second for
        // T+8 and T+13. Without this cancel, the old T+10 entry would still be pending when the
        // list is read at T+6.
        service.CancelAll();
        service.Schedule(Request(5, "tit5", "msg5"));
        service.Schedule(Request(10, "tit10", "msg10"));
        clock_ = clock_.load() + 3s;
    }
    // The loop moves the clock once more after the second pass, so 3 s come off to get back to the
    // moment it scheduled at.
    auto secondPause = clock_.load() - 3s;
    auto pending = service.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].dueAt, secondPause + 5s);
    EXPECT_EQ(pending[1].dueAt, secondPause + 10s);

    EXPECT_EQ(trace.Named("notification.cancel_all").size(), 2u);
    auto scheduled = trace.Named("notification.schedule");
    // Cancelling does not erase trace events: two passes of two give four, and index 3 is the last
    // request of the second pass.
    ASSERT_EQ(scheduled.size(), 4u);
    EXPECT_EQ(scheduled[3].fields,
              (nlohmann::json{{"delay", 10.0}, {"title", "tit10"}, {"message", "msg10"}}));

    service.CancelAll();
    EXPECT_TRUE(service.Pending().empty());
    EXPECT_NE(ListPendingNotifications(dir_.Path()).find("No pending notifications"),
              std::string::npos);
}

TEST_F(LocalNotificationTest, ANotificationWhoseTimeHasComeIsNoLongerPending) {
    auto service = Make();
    service.Schedule(Request(5, "soon", ""));
    service.Schedule(Request(60, "later", ""));
    // The clock lands exactly on the due time of "soon", which pins the boundary: a notification
    // due now has already come.
    clock_ = clock_.load() + 5s;
    auto pending = service.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].request.title, "later");
    EXPECT_EQ(service.Schedule(Request(1, "next", "")), 3) << "ids are not reused";
}

TEST_F(LocalNotificationTest, BadRequestsAndUnreadableFilesAreReported) {
    auto service = Make();
    LogCapture log;
    EXPECT_EQ(service.Schedule(Request(-1, "past", "")), 0);
    // An id of 0 means refused. NaN needs its own case because it compares false with every
    // number, so a plain "less than zero" test would let it through.
    EXPECT_EQ(service.Schedule(Request(std::nan(""), "never", "")), 0);
    EXPECT_EQ(log.Count("not scheduled"), 2);
    EXPECT_TRUE(service.Pending().empty());

    std::filesystem::path file = LocalNotificationService::File(dir_.Path());
    // This is valid JSON, but the id is a text, so the file must be judged by its contents and not
    // just by whether it parses.
    ASSERT_TRUE(WriteFileAtomically(file, R"({"notifications": [{"id": "one"}]})"));
    EXPECT_NE(ListPendingNotifications(dir_.Path()).find("unreadable"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(file)) << "listing moves nothing";

    // Scheduling, unlike listing, moves the bad file aside and starts afresh. The id is 1 again
    // because the two refused requests used none up.
    EXPECT_EQ(service.Schedule(Request(5, "fresh", "")), 1);
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_EQ(*ReadWholeFile(file.string() + ".unreadable-1"),
              R"({"notifications": [{"id": "one"}]})");
    ASSERT_EQ(service.Pending().size(), 1u);
}

TEST_F(LocalNotificationTest, CancellingAllKeepsACorruptFileAsideRatherThanReplacingIt) {
    std::filesystem::path file = LocalNotificationService::File(dir_.Path());
    // Three kinds of damage: 1e999 is beyond a double, 9e199 fits a double but no 64-bit integer,
    // and the last document is cut off.
    for (const std::string& content : {std::string("{\"notifications\": [{\"id\": 1e999}]}"),
                                       std::string("{\"notifications\": [{\"id\": 9e199}]}"),
                                       std::string("{\"notifications\": [") + "torn"}) {
        SCOPED_TRACE(content);
        // Emptying the directory makes the file set aside get number 1 in each round.
        std::filesystem::remove_all(dir_.Path());
        std::filesystem::create_directories(dir_.Path());
        ASSERT_TRUE(WriteFileAtomically(file, content));
        auto service = Make();
        // The capture starts after the service is built, so the report has to come from CancelAll.
        LogCapture log;
        service.CancelAll();
        EXPECT_TRUE(log.Contains("unreadable"));
        EXPECT_EQ(*ReadWholeFile(file.string() + ".unreadable-1"), content);
    }
}

}  // namespace
}  // namespace platform::services
