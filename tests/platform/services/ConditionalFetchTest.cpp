// Remote settings served as a static file: a fetch sends back the last answer's validators,
// and a 304 counts as a fresh fetch of the kept values, in this run and the next.
#include <gtest/gtest.h>

#include <mutex>

#include "ServiceTestSupport.h"
#include "common/HttpTestServer.h"
#include "common/TempDir.h"
#include "platform/services/LocalRemoteConfigService.h"

namespace platform::services {
namespace {

using namespace std::chrono_literals;

// Plays a server whose document never changes. The handler records which validators came with each
// request, and the tests read them back through Asked under the same mutex, because the handler
// runs on the server's thread.
class ConditionalFetchTest : public servicetest::GameThreadTest {
  protected:
    void SetUp() override {
        GameThreadTest::SetUp();
        server_.Get("/config.json", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // A header that was not sent reads as empty, so a request without validators is
            // recorded as a bare "|".
            asked_.push_back(req.get_header_value("If-None-Match") + "|" +
                             req.get_header_value("If-Modified-Since"));
            // The quotes are part of the ETag. The 304 carries no body and repeats no validators,
            // so the client has to go on using the values and validators it already holds.
            if (req.get_header_value("If-None-Match") == "\"v1\"") {
                res.status = 304;
                return;
            }
            res.set_header("ETag", "\"v1\"");
            res.set_header("Last-Modified", "Sat, 02 Jan 2027 10:00:00 GMT");
            res.set_content(R"({"coasters_order": "Condor;Wheel"})", "application/json");
        });
        server_.Start();
    }
    // Each call builds a new service on the same folder and URL, which is how the test imitates a
    // later run of the game.
    std::unique_ptr<LocalRemoteConfigService> Make() {
        LocalRemoteConfigOptions options;
        options.url = server_.Url("/config.json");
        options.dataDirectory = dir_.Path();
        // The clock reads now_ at each call, so a test moves time for a living service by changing
        // the member.
        options.now = [this] { return now_; };
        return std::make_unique<LocalRemoteConfigService>(options);
    }
    TaskEnd FetchNow(RemoteConfigService& service) {
        servicetest::Completion<TaskEnd> done;
        // A maximum age of zero keeps the fetch from being answered out of the kept values, even
        // if they are recent.
        service.Fetch(0s, done.Callback());
        service.Pump();
        return done.Wait().first;
    }
    std::vector<std::string> Asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

    testutil::TempDir dir_;
    testutil::HttpTestServer server_;
    std::mutex mutex_;
    std::vector<std::string> asked_;
    // A fixed start, 20000 days after the epoch, lets fetch times be compared exactly.
    std::chrono::system_clock::time_point now_{std::chrono::hours(480000)};
};

TEST_F(ConditionalFetchTest, AnUnchangedDocumentIsA304ThatCountsAsAFreshFetch) {
    {
        auto service = Make();
        ASSERT_EQ(FetchNow(*service), TaskEnd::Completed);
        ASSERT_TRUE(service->Activate());
        // Moving the clock makes the second fetch time differ from the first; otherwise the check
        // below would also pass if a 304 left the old time in place.
        now_ += 1h;
        ASSERT_EQ(FetchNow(*service), TaskEnd::Completed);
        EXPECT_EQ(service->Info().fetchTime, now_) << "dated now, as a full answer would be";
        EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Success);
        service->Activate();
        EXPECT_EQ(service->GetString("coasters_order"), "Condor;Wheel");
    }
    now_ += 1h;
    auto later = Make();
    ASSERT_EQ(FetchNow(*later), TaskEnd::Completed) << "the validators outlive the run";
    later->Activate();
    EXPECT_EQ(later->GetString("coasters_order"), "Condor;Wheel");
    const auto asked = Asked();
    // Two requests come from the first service and one from the second, so no fetch was skipped.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], "|") << "nothing kept, nothing to validate";
    EXPECT_EQ(asked[1], "\"v1\"|Sat, 02 Jan 2027 10:00:00 GMT");
    // The third request repeats the validators of the second, so they survived both the 304
    // without headers and the change of service.
    EXPECT_EQ(asked[2], asked[1]);
}

}  // namespace
}  // namespace platform::services
