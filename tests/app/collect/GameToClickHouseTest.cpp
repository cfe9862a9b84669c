// The game itself sending to a real collector and ClickHouse: every event its trace shows is
// stored once; and a game killed while a batch is on its way sends it again at its next start,
// which ClickHouse collapses.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>

#include "app/collect/CollectWorld.h"
#include "common/HttpTestServer.h"

namespace collecttest {
namespace {

using testutil::ClickHouseServer;

// What the game says of itself, to be held against what ClickHouse stored. An event may be logged
// without being in sent, because the trace need not show a post for it.
struct GameTrace {
    std::set<std::int64_t> logged;  // seqs of analytics.event
    std::set<std::int64_t> sent;    // seqs covered by analytics.sent
    std::string installId;
};

GameTrace ReadTrace(const std::filesystem::path& file) {
    GameTrace t;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The last argument turns parse exceptions off, so a broken line yields a value that is
        // not an object and is skipped.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object()) {
            continue;
        }
        // Events without a numeric seq are left out; the test with statistics off relies on this
        // when it expects logged to be empty.
        if (e["event"] == "analytics.event" && e["seq"].is_number()) {
            t.logged.insert(e["seq"].get<std::int64_t>());
        } else if (e["event"] == "analytics.sent") {
            // One entry covers a whole batch, both ends included: first 3 and last 5 add 3, 4 and
            // 5.
            for (auto s = e["first"].get<std::int64_t>(); s <= e["last"].get<std::int64_t>(); ++s) {
                t.sent.insert(s);
            }
        } else if (e["event"] == "pref.set" && e["key"] == "AnalyticsInstallId") {
            t.installId = e["value"];
        }
    }
    return t;
}

// seq -> how many rows of the install survive collapsing (always 1 for a stored event).
std::map<std::int64_t, int> StoredSeqs(const ClickHouseServer& ch, const std::string& db,
                                       const std::string& install) {
    // FINAL collapses duplicates while the query runs, so the result doesn't depend on whether
    // ClickHouse has merged its parts yet. An install without rows gives an empty map.
    std::map<std::int64_t, int> seqs;
    std::istringstream rows(ch.Query("SELECT seq, count() FROM " + db +
                                     ".events FINAL WHERE install_id = '" + install +
                                     "' GROUP BY seq ORDER BY seq"));
    for (std::int64_t seq = 0, n = 0; rows >> seq >> n;) {
        seqs[seq] = static_cast<int>(n);
    }
    return seqs;
}

// A batch size of 2 makes batches fill, and so leave, within a run of a few seconds. The data
// directory carries the install id and unsent events from one run to the next, so a test of a
// restart must pass the same one twice.
std::vector<std::string> GameArgs(const testutil::TempDir& data, const std::string& endpoint,
                                  const std::filesystem::path& trace, const std::string& seconds) {
    return {"run",
            "--scene",
            "Splash",
            "--seconds",
            seconds,
            "--data-dir",
            data.Path().string(),
            "--trace",
            trace.string(),
            "--set",
            "analytics.endpoint=" + endpoint,
            "--set",
            "analytics.batch_size=2"};
}

TEST(GameToClickHouseTest, EveryEventTheGameSentIsStoredOnce) {
    ClickHouseServer ch;
    ASSERT_EQ(Collect({"init", "--clickhouse", ch.Url(), "--database", "game"}).exitCode, 0);
    CollectorProcess collector(ch.Url(), "game");
    testutil::TempDir data;
    const auto trace = data.Path() / "trace.jsonl";
    auto r = testutil::RunDinopark(GameArgs(data, collector.Url(), trace, "8"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const GameTrace t = ReadTrace(trace);
    ASSERT_FALSE(t.installId.empty());
    // With batches of two, three events are the fewest that give a full batch and one left over,
    // so both ways of sending are exercised.
    ASSERT_GE(t.logged.size(), 3u);
    EXPECT_FALSE(t.sent.empty()) << "full batches left during the run";
    const auto stored = StoredSeqs(ch, "game", t.installId);
    for (const std::int64_t seq : t.sent) {
        EXPECT_EQ(stored.count(seq), 1u) << "sent event " << seq << " is not stored";
    }
    // Comparing whole sets works in both directions: a logged event that is missing fails, and so
    // does a stored one that the game never logged.
    std::set<std::int64_t> storedSet;
    for (const auto& [seq, n] : stored) {
        EXPECT_EQ(n, 1) << seq;
        storedSet.insert(seq);
    }
    EXPECT_EQ(storedSet, t.logged) << "the quit sent the rest";
}

// A relay in front of the collector that passes the first batch on, then holds its answer
// until the game has been killed: the batch is stored, the game never heard so.
TEST(GameToClickHouseTest, AGameKilledMidBatchSendsItAgainAndItIsStoredOnce) {
    ClickHouseServer ch;
    ASSERT_EQ(Collect({"init", "--clickhouse", ch.Url(), "--database", "killed"}).exitCode, 0);
    CollectorProcess collector(ch.Url(), "killed");
    // Atomic because the relay's handler raises it on a server thread while the test reads it. It
    // and the collector are declared before the relay, so they outlive the handler that refers to
    // them.
    std::atomic<int> relayed{0};
    testutil::HttpTestServer relay;
    relay.Server().Post("/v1/logs", [&](const httplib::Request& req, httplib::Response& res) {
        httplib::Client to("127.0.0.1", collector.Port());
        auto answer = to.Post("/v1/logs", req.body, "application/json");
        // Counted only after the collector has answered, so once the test sees it the batch has
        // been dealt with and the kill can't come too early.
        ++relayed;
        // The hold is longer than the 30 seconds the test waits for a batch, so the game can't get
        // its answer before it is killed.
        relay.SleepUnlessStopping(std::chrono::milliseconds(60000));
        res.status = answer ? answer->status : 502;
    });
    relay.Start();

    testutil::TempDir data;
    const auto firstTrace = data.Path() / "first.jsonl";
    {
        // The inner block ends this game's life before the second run opens the same data
        // directory.
        testutil::Process game(DP_DINOPARK_EXE,
                               GameArgs(data, relay.Url("/v1/logs"), firstTrace, "8"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every few milliseconds up to a deadline, so a game that never posts fails the
        // assertion below and doesn't hang the test.
        while (relayed == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(relayed.load(), 0) << "no batch reached the relay";
        game.Wait(0);  // SIGKILL, while the batch's answer is held
    }
    // The id is read from the saved preferences, which outlast the kill. The second run must go on
    // using it, or its events would not be found under this install.
    const std::string install =
        nlohmann::json::parse(testutil::ReadAll(data.Path() / "prefs.json"))["AnalyticsInstallId"];
    // Taken before the restart, so it holds only what got through the relay; it is the proof that
    // the batch was stored although the game never heard so.
    const auto beforeRestart = StoredSeqs(ch, "killed", install);
    ASSERT_FALSE(beforeRestart.empty()) << "the held batch was stored";

    const auto secondTrace = data.Path() / "second.jsonl";
    // This run posts straight to the collector, with the same data directory and therefore the
    // events still waiting from the first run.
    auto r = testutil::RunDinopark(GameArgs(data, collector.Url(), secondTrace, "4"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const GameTrace second = ReadTrace(secondTrace);
    const auto stored = StoredSeqs(ch, "killed", install);
    for (const auto& [seq, n] : beforeRestart) {
        EXPECT_EQ(stored.count(seq), 1u);
    }
    for (const std::int64_t seq : second.logged) {
        EXPECT_EQ(stored.count(seq), 1u) << "event " << seq << " of the second run";
    }
    for (const auto& [seq, n] : stored) {
        EXPECT_EQ(n, 1) << "event " << seq << " stored once";
    }
    // Without FINAL this counts rows as they lie in the table. ClickHouse may merge the replay
    // away at any moment, so the count can already equal the collapsed one; that is why the check
    // is "at least" and not "more than".
    const long raw = std::stol(
        ch.Query("SELECT count() FROM killed.events WHERE install_id = '" + install + "'"));
    EXPECT_GE(raw, static_cast<long>(stored.size())) << "the replayed batch arrived twice";
    // The seqs start at 1, so without gaps the highest equals how many there are. Five events
    // numbered 1 to 5 give 5 and 5; with 3 lost it would be 5 against 4.
    EXPECT_EQ(stored.rbegin()->first, static_cast<std::int64_t>(stored.size()))
        << "no number lost between the runs";
}

// The player's "Send usage statistics" off (the preference 0): the game posts nothing and
// keeps nothing, though an endpoint is set.
TEST(GameToClickHouseTest, WithUsageStatisticsOffNothingIsSentOrKept) {
    std::atomic<int> posts{0};
    testutil::HttpTestServer endpoint;
    // The endpoint would accept a post and count it, so a count of zero means that the game didn't
    // try.
    endpoint.Server().Post("/v1/logs", [&](const httplib::Request&, httplib::Response& res) {
        ++posts;
        res.status = 200;
    });
    endpoint.Start();
    testutil::TempDir data;
    const auto trace = data.Path() / "trace.jsonl";
    std::vector<std::string> args = GameArgs(data, endpoint.Url("/v1/logs"), trace, "6");
    args.insert(args.end(), {"--pref", "PrefSendUsageStatistics=0"});
    auto r = testutil::RunDinopark(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const GameTrace t = ReadTrace(trace);
    EXPECT_TRUE(t.logged.empty()) << "no event numbered for sending";
    EXPECT_EQ(posts.load(), 0);
    // An empty outbox file matters as much as the zero posts: events kept here could be sent
    // later, once the player turns statistics on again.
    EXPECT_TRUE(testutil::ReadAll(data.Path() / "analytics.jsonl").empty());
}

}  // namespace
}  // namespace collecttest
