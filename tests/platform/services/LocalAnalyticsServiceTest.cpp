/*
 * Checks the event file that the analytics service appends to and the trace events that go with
 * it. The tests log through one or more services on the same temporary folder, each standing for a
 * run of the game, then read the file back either line by line through Lines or through the
 * service's own ReadEvents. Numbering goes on across runs while the session changes. Trace events
 * logged from other threads appear once the game thread has been flushed.
 */
#include "common/TraceCapture.h"
#include "platform/services/LocalAnalyticsService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "ServiceTestSupport.h"
#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"

namespace platform::services {
namespace {

class LocalAnalyticsTest : public servicetest::GameThreadTest {
  protected:
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> lines;
        // The result is dereferenced unchecked, so at least one event must have been written
        // before. Parsing is strict: a torn line throws here, whereas ReadEvents skips it.
        std::istringstream in(*ReadWholeFile(LocalAnalyticsService::EventFile(dir_.Path())));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }
    testutil::TempDir dir_;
};

TEST_F(LocalAnalyticsTest, EachEventIsOneLineAndOneTraceEvent) {
    TraceCapture trace;
    {
        LocalAnalyticsService analytics(dir_.Path());
        analytics.LogEvent("inter_request");
        analytics.LogEvent("banner_load_failed", "error_code", 1);
        analytics.LogEvent("IslandPark", "mode", "3D");
    }
    // The temporary service lives for this one statement, which makes it a complete second run
    // with a single event.
    LocalAnalyticsService(dir_.Path()).LogEvent("CP_Names", "clicked", "Raptor Run");

    // An event without a parameter still has both keys, set to null, and a numeric value stays a
    // number.
    const std::vector<nlohmann::json> expected = {
        {{"name", "inter_request"}, {"param", nullptr}, {"value", nullptr}},
        {{"name", "banner_load_failed"}, {"param", "error_code"}, {"value", 1}},
        {{"name", "IslandPark"}, {"param", "mode"}, {"value", "3D"}},
        {{"name", "CP_Names"}, {"param", "clicked"}, {"value", "Raptor Run"}},
    };
    auto lines = Lines();
    ASSERT_EQ(lines.size(), expected.size()) << "a later run appends";
    // Copied before the loop erases the session, which the last check still needs.
    const auto sessions = lines;
    auto events = trace.Named("analytics.event");
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(lines[i]["time"].is_string());
        EXPECT_EQ(lines[i]["seq"], i + 1) << "numbered across runs";
        EXPECT_TRUE(lines[i]["session"].is_string());
        EXPECT_TRUE(lines[i]["ms"].is_number_integer());
        EXPECT_EQ(events[i].fields["seq"], i + 1);
        // These fields vary from run to run or were checked above; with them gone, the whole
        // object can be compared, so an unexpected extra key fails too.
        for (const char* key : {"time", "seq", "session", "ms"}) {
            lines[i].erase(key);
        }
        events[i].fields.erase("seq");
        EXPECT_EQ(lines[i], expected[i]);
        EXPECT_EQ(events[i].fields, expected[i]);
    }
    // Indices 2 and 3 lie on either side of the change of run.
    EXPECT_NE(sessions[2]["session"], sessions[3]["session"]) << "each run is a session of its own";
}

TEST_F(LocalAnalyticsTest, EventsFromWorkerThreadsAreNotLostOrTorn) {
    LocalAnalyticsService analytics(dir_.Path());
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&analytics, t] {
            for (int i = 0; i < 50; ++i) {
                analytics.LogEvent("inter_load_failed", "error_code", t * 100 + i);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    // 4 threads with 50 events each give 200 lines. Lines throws on one that is not valid JSON, so
    // interleaved writes would fail here as well as lost ones.
    EXPECT_EQ(Lines().size(), 200u);
    // The capture starts after the workers have ended and still sees their events, because these
    // wait for the game thread until Flush.
    TraceCapture trace;
    Flush();
    EXPECT_EQ(trace.Named("analytics.event").size(), 200u) << "handed over to the game thread";
}

// A run killed halfway through an append left a torn line: the next run's first event
// starts on a line of its own, and the reader skips the torn one.
TEST_F(LocalAnalyticsTest, ATornAppendNeverGluesTheNextEventOn) {
    {
        LocalAnalyticsService analytics(dir_.Path());
        analytics.LogEvent("inter_request");
    }
    const auto file = LocalAnalyticsService::EventFile(dir_.Path());
    std::string text = *ReadWholeFile(file);
    // Appends the beginning of a record with neither closing quote nor newline, as an interrupted
    // write would leave it.
    ASSERT_TRUE(WriteFileAtomically(file, text + R"({"time": "2026-12-24T10:00:00.00)"));
    EXPECT_EQ(LocalAnalyticsService::ReadEvents(dir_.Path()).size(), 1u)
        << "the torn last line is skipped";
    LocalAnalyticsService(dir_.Path()).LogEvent("IslandPark", "mode", "VR");
    auto events = LocalAnalyticsService::ReadEvents(dir_.Path());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["name"], "IslandPark");
    text = *ReadWholeFile(file);
    // The three newlines are the first event's own, the one that closes off the torn text, and the
    // new event's.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
}

}  // namespace
}  // namespace platform::services
