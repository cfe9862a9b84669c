// The collector and ClickHouse failing under load, and a two-shard cluster: afterwards every
// event the phones sent is stored exactly once, compared install by install, seq by seq.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/collect/CollectWorld.h"

namespace collecttest {
namespace {

using testutil::ClickHouseServer;

// Returns while the load is still running, unlike Collect, whose result is there only once the
// program has ended; that lets a test break something in the meantime. The 120 seconds before a
// phone gives up must stay longer than any outage a test makes, the longest here being 30.
std::unique_ptr<testutil::Child> StartLoad(const std::string& target, int phones, int events,
                                           int seed, int gapMs) {
    return std::make_unique<testutil::Child>(
        DP_COLLECT_EXE,
        std::vector<std::string>{"load", "--target", target, "--phones", std::to_string(phones),
                                 "--events", std::to_string(events), "--seed", std::to_string(seed),
                                 "--connections", "8", "--gap-ms", std::to_string(gapMs),
                                 "--give-up-seconds", "120"});
}

// Wait gives no value if the load is still running after the given seconds, so a load that hangs
// is told apart from one that ends with an error. The load's own output is added to the failure
// message.
void ExpectLoadDone(testutil::Child& load, double seconds) {
    const std::optional<int> code = load.Wait(seconds);
    ASSERT_TRUE(code.has_value()) << "the load did not end";
    EXPECT_EQ(*code, 0) << load.Out() << load.Err();
}

TEST(CollectorFaultTest, ACollectorKilledMidLoadAndStartedAgainLosesAndDoublesNothing) {
    ClickHouseServer ch;
    ASSERT_EQ(Collect({"init", "--clickhouse", ch.Url(), "--database", "kill"}).exitCode, 0);
    auto collector = std::make_unique<CollectorProcess>(ch.Url(), "kill");
    // The phones keep posting to the address they were started with, so the second collector has
    // to come up on this same port.
    const int port = collector->Port();
    auto load = StartLoad(collector->Url(), 200, 50, 21, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // If the load were already over, the kill would hit an idle collector and the test would show
    // nothing.
    ASSERT_TRUE(load->Running()) << "the load ended before the kill: " << load->Out();
    // SIGKILL can't be caught, so the collector gets no chance to finish or flush anything.
    // Waiting for its end before the restart makes sure that the port is free again.
    collector->Process().Signal(SIGKILL);
    collector->Process().Wait(10);
    // For this second nothing listens on the port, which is what makes the phones retry and the
    // check on retries below hold.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    collector = std::make_unique<CollectorProcess>(ch.Url(), "kill", port);
    ExpectLoadDone(*load, 240);
    const nlohmann::json summary = LoadSummary(load->Out());
    EXPECT_GT(summary["retries"].get<int>(), 0) << "phones retried while it was down";
    const Stored stored = Count(ch, "kill");
    // 200 phones with 50 events each make 10000. A batch stored just before the kill but never
    // answered is sent again, and must not add to this.
    EXPECT_EQ(stored.collapsed, 200 * 50);
    ExpectExactlyTheLoad(ch, "kill", 200, 50, 21);
}

TEST(CollectorFaultTest, ClickHouseStoppedForThirtySecondsMeans503sThenEverythingStoredOnce) {
    ClickHouseServer ch;
    ASSERT_EQ(Collect({"init", "--clickhouse", ch.Url(), "--database", "outage"}).exitCode, 0);
    CollectorProcess collector(ch.Url(), "outage");
    auto load = StartLoad(collector.Url(), 100, 50, 22, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(load->Running());
    ch.Stop();
    // The phones must ride this out by retrying; it is well within their 120 seconds. The
    // collector has to stay up with its store gone.
    std::this_thread::sleep_for(std::chrono::seconds(30));
    EXPECT_TRUE(collector.Process().Running());
    ch.Start();
    ExpectLoadDone(*load, 240);
    // Both the start and the end of the outage must be reported, so an operator can see from the
    // log that it is over.
    const std::string said = collector.Process().Err();
    EXPECT_NE(said.find("storage unavailable, answering 503"), std::string::npos) << said;
    EXPECT_NE(said.find("storage reachable again"), std::string::npos) << said;
    const Stored stored = Count(ch, "outage");
    EXPECT_EQ(stored.collapsed, 100 * 50);
    ExpectExactlyTheLoad(ch, "outage", 100, 50, 22);
}

// Two ClickHouse servers as the two shards of the cluster: each holds part of the events,
// the distributed table all of them, once.
TEST(CollectorFaultTest, ATwoShardClusterSplitsTheEventsAndStoresEachOnce) {
    // Both ports are chosen before either server starts, because each server is given the full
    // list of shards and its own place in it.
    const std::vector<int> shards = {testutil::FreePort(), testutil::FreePort()};
    ClickHouseServer a(shards, 0);
    ClickHouseServer b(shards, 1);
    // Init is run against each server in turn, since both are queried through their own
    // park.events below.
    for (ClickHouseServer* node : {&a, &b}) {
        auto r = Collect({"init", "--clickhouse", node->Url(), "--database", "park", "--cluster",
                          "test_cluster_two_shards_localhost"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // The collector knows only the first server, so whatever the second one holds has reached it
    // through the cluster.
    CollectorProcess collector(a.Url(), "park");
    auto r = Collect({"load", "--target", collector.Url(), "--phones", "60", "--events", "40",
                      "--seed", "23", "--duplicates", "0.3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // These are raw rows of one shard and may still include replays, so they are only required to
    // be above zero and not to add up to 60 * 40 = 2400.
    const long onA = std::stol(a.Query("SELECT count() FROM park.events_local"));
    const long onB = std::stol(b.Query("SELECT count() FROM park.events_local"));
    EXPECT_GT(onA, 0);
    EXPECT_GT(onB, 0);
    EXPECT_EQ(Count(a, "park").collapsed, 60 * 40);
    EXPECT_EQ(Count(b, "park").collapsed, 60 * 40) << "every node answers for the whole";
    ExpectExactlyTheLoad(a, "park", 60, 40, 23);
    // Lists the installs on each shard by asking that server directly, and keeps those found on
    // both. It must be none: duplicates collapse only within one server's table, so a replay that
    // landed on the other shard would stay as a second row.
    const std::string split = a.Query(
        "SELECT count() FROM (SELECT install_id FROM remote('127.0.0.1:" +
        std::to_string(shards[0]) +
        "', park.events_local) GROUP BY install_id) ANY INNER JOIN "
        "(SELECT install_id FROM remote('127.0.0.1:" +
        std::to_string(shards[1]) + "', park.events_local) GROUP BY install_id) USING install_id");
    EXPECT_EQ(split, "0") << "an install's events, replays included, stay on one shard";
}

}  // namespace
}  // namespace collecttest
