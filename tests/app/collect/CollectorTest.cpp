// dinopark-collect against a real ClickHouse: the tables, storing each event once, the
// answers to bad input and to a slow client, an unreachable store, and the report.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "app/collect/CollectWorld.h"
#include "platform/services/AnalyticsOtlp.h"
#include "platform/services/detail/Gzip.h"

namespace collecttest {
namespace {

using platform::services::AnalyticsOutbox;
using testutil::ClickHouseServer;

// The server is started once for the whole suite and shared, so the tests keep apart by database:
// one that stores events passes its own name to Init and to its collector. Reusing a name would
// let one test's rows change another's counts.
class CollectorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { clickhouse_ = new ClickHouseServer(); }
    static void TearDownTestSuite() {
        delete clickhouse_;
        clickhouse_ = nullptr;
    }
    static ClickHouseServer& Ch() { return *clickhouse_; }

    // ASSERT_EQ returns only from this helper, not from the test that called it. After a failed
    // init the test therefore runs on, and its later failures follow from this first one.
    static void Init(const std::string& database) {
        auto r = Collect({"init", "--clickhouse", Ch().Url(), "--database", database});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }

    // Builds a batch of one event with OtlpLogsBody, the encoder from the platform's own services,
    // so the tests don't keep a second copy of the format. Only the install and the seq vary; a
    // caller that wants several separate events must change one of them, as the slow-client test
    // does with its seq.
    static std::string GoodBody(const std::string& install, int seq) {
        AnalyticsOutbox::Event e;
        e.seq = static_cast<std::uint64_t>(seq);
        e.session = "s1";
        e.unixMillis = 1798761600000;
        e.name = "IslandPark";
        e.param = "mode";
        e.value = "VR";
        return platform::services::OtlpLogsBody(install, {e});
    }

    static ClickHouseServer* clickhouse_;
};
ClickHouseServer* CollectorTest::clickhouse_ = nullptr;

TEST_F(CollectorTest, InitMakesTheTablesOnceAndRefusesNamesThatAreNotPlain) {
    Init("init_test");
    Init("init_test");  // a second run changes nothing
    // The whole answer is compared, so a second table in the database would fail this as surely as
    // a missing one.
    EXPECT_EQ(Ch().Query("SELECT name FROM system.tables WHERE database = 'init_test'"), "events");
    // The names are joined into one string, so an added, renamed or moved column shows up in a
    // single comparison.
    const std::string columns = Ch().Query(
        "SELECT arrayStringConcat(groupArray(name), ',') FROM system.columns WHERE "
        "database = 'init_test' AND table = 'events'");
    EXPECT_EQ(columns, "time,install_id,session_id,seq,name,param,value,app_version,received")
        << "no column for a sender's address";

    // Each name breaks the rule in its own way, for example a second statement after a semicolon,
    // a backtick, or a digit in front. All must be refused with the same message.
    for (const std::string bad : {"x; DROP DATABASE init_test", "a`b", "1abc", ""}) {
        auto r = Collect({"init", "--clickhouse", Ch().Url(), "--database", bad});
        EXPECT_NE(r.exitCode, 0) << bad;
        EXPECT_NE(r.err.find("not a plain database name"), std::string::npos) << r.err;
    }
    // The database name is a good one here, so the refusal can only come from the cluster. The
    // exit code is pinned to 1, where the loop above accepts any code but 0.
    auto r = Collect({"init", "--clickhouse", Ch().Url(), "--database", "init_test", "--cluster",
                      "no_such_cluster"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("knows no cluster no_such_cluster"), std::string::npos) << r.err;
    // The database from the two Init calls must still be there, which also shows that the DROP
    // inside the first bad name was never run.
    EXPECT_EQ(Ch().Query("SELECT count() FROM system.databases WHERE name = 'init_test'"), "1");
}

TEST_F(CollectorTest, EveryEventIsStoredOnceThoughHalfTheBatchesArriveTwice) {
    Init("once");
    CollectorProcess collector(Ch().Url(), "once");
    // 40 phones with 30 events each make the 1200 expected below. The phones, events and seed
    // given here must stay the same as those passed to ExpectExactlyTheLoad.
    auto r = Collect({"load", "--target", collector.Url(), "--phones", "40", "--events", "30",
                      "--duplicates", "0.5", "--seed", "11", "--connections", "8"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json summary = LoadSummary(r.out);
    EXPECT_EQ(summary["events"], 1200);
    // Without at least one repeated batch the test would pass and prove nothing about duplicates.
    EXPECT_GT(summary["duplicates"].get<int>(), 0);
    // Both figures must equal the 1200 events sent: too low would mean that an event was lost, too
    // high that one was kept more than once.
    const Stored stored = Count(Ch(), "once");
    EXPECT_EQ(stored.distinct, 1200);
    EXPECT_EQ(stored.collapsed, 1200);
    ExpectExactlyTheLoad(Ch(), "once", 40, 30, 11);
    EXPECT_EQ(Ch().Query("SELECT count() FROM once.events WHERE position(concat(install_id, "
                         "session_id, name, param, value, app_version), '127.0.0.1') > 0"),
              "0")
        << "no address is stored";
}

TEST_F(CollectorTest, BadInputGetsOneClearAnswerEachAndTheCollectorStaysUp) {
    Init("bad");
    // The limit sits between two of the bodies below: the 200000 bytes of the oversized one exceed
    // 65536, while the 30000 brackets of the deep one fit and so get as far as the nesting check.
    CollectorProcess collector(Ch().Url(), "bad", 0, {"--max-body-bytes", "65536"});
    const std::string good = GoodBody("phone-1", 1);
    std::string deep;
    for (int i = 0; i < 30000; ++i) {
        deep += "[";
    }
    // Each of these bodies is the good one with a single thing changed, so the answer can only be
    // about that change. The indexes rely on the order in which OtlpLogsBody writes attributes: in
    // the record 0 is the name and 2 the seq, in the resource 2 is the install id.
    nlohmann::json wrongSeq = nlohmann::json::parse(good);
    wrongSeq["resourceLogs"][0]["scopeLogs"][0]["logRecords"][0]["attributes"][2]["value"] = {
        {"stringValue", "7"}};
    // The reverse of the case above: the key stringValue is right, but a JSON number stands under
    // it.
    nlohmann::json wrongName = nlohmann::json::parse(good);
    wrongName["resourceLogs"][0]["scopeLogs"][0]["logRecords"][0]["attributes"][0]["value"] = {
        {"stringValue", 5}};
    nlohmann::json noInstall = nlohmann::json::parse(good);
    noInstall["resourceLogs"][0]["resource"]["attributes"].erase(2);
    nlohmann::json badId = nlohmann::json::parse(good);
    badId["resourceLogs"][0]["resource"]["attributes"][2]["value"]["stringValue"] = "a'b";
    // The byte C3 opens a two-byte UTF-8 sequence and needs a following byte from 80 to BF, which
    // 28 is not. It replaces one letter inside a string, so the body is otherwise sound JSON. The
    // edit is made on the text, because nlohmann's dump throws on invalid UTF-8 by default.
    std::string invalidUtf8 = good;
    invalidUtf8.replace(invalidUtf8.find("IslandPark"), 1, "\xC3\x28");
    // Small on the wire, over the limit once unpacked.
    const std::string bomb = *platform::services::detail::Gzip(std::string(20u << 20, ' '));

    struct Case {
        const char* what;
        std::string body;
        std::string type;
        bool gzip;
        int status;
        const char* says;
    };
    // The two 413 answers come from different checks. Gzip shrinks 20 MiB of spaces about a
    // thousandfold, to some 20 KB, so the bomb passes the 65536 limit as sent and must be caught
    // while unpacking; the words "once decompressed" tell the two apart.
    const std::vector<Case> cases = {
        {"oversized", std::string(200000, 'x'), "application/json", false, 413, ""},
        {"a gzip bomb", bomb, "application/json", true, 413, "once decompressed"},
        {"deep JSON", deep, "application/json", false, 400, "nests deeper than 16"},
        {"invalid UTF-8", invalidUtf8, "application/json", false, 400, "not valid UTF-8"},
        {"not JSON", "{\"resourceLogs\": [", "application/json", false, 400, "not JSON"},
        {"protobuf", "\x0a\x00", "application/x-protobuf", false, 415, "application/json"},
        {"seq as text", wrongSeq.dump(), "application/json", false, 400,
         "logRecords[0].attributes[2].value must be an intValue"},
        {"name as number", wrongName.dump(), "application/json", false, 400,
         "attributes[0].value must be a stringValue"},
        {"no install id", noInstall.dump(), "application/json", false, 400,
         "has no attribute dinopark.install_id"},
        {"a quote in the install id", badId.dump(), "application/json", false, 400,
         "only letters, digits"},
        {"no resourceLogs", "{}", "application/json", false, 400, "resourceLogs must be an array"},
    };
    httplib::Client client("127.0.0.1", collector.Port());
    for (const Case& c : cases) {
        httplib::Headers headers;
        // The body is already compressed, so the header has to be set by hand for the collector to
        // unpack it.
        if (c.gzip) {
            headers.emplace("Content-Encoding", "gzip");
        }
        auto res = client.Post("/v1/logs", headers, c.body, c.type.c_str());
        // A result without a response is false, and reading its status would dereference null,
        // hence ASSERT rather than EXPECT.
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
        EXPECT_NE(res->body.find(c.says), std::string::npos) << c.what << ": " << res->body;
    }
    EXPECT_TRUE(collector.Process().Running());
    // A running process is not enough: after all the refusals the collector must still store a
    // good batch. The count of 1 shows that none of the bad bodies left a row.
    auto res = client.Post("/v1/logs", good, "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(Ch().Query("SELECT count() FROM bad.events"), "1") << "only the good one stored";
    // A browser sends this OPTIONS request before a cross-origin POST of JSON, and holds the POST
    // back unless the answer allows it. Content-Encoding is not among the headers allowed by
    // default, so the collector has to list it for compressed batches.
    auto preflight = client.Options("/v1/logs");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204) << "the game's page may post from its own origin";
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Content-Encoding"),
              std::string::npos);
}

// A client that sends its request one byte a second holds one connection, not the
// collector: others are answered at once meanwhile, and it gets its answer at the end.
TEST_F(CollectorTest, ASlowClientHoldsUpNoOneElse) {
    Init("slow");
    CollectorProcess collector(Ch().Url(), "slow");
    // launch::async gives the slow client a thread of its own. If an assertion below ends the test
    // early, the future's destructor still waits for that thread, and the collector, declared
    // before it, outlives both.
    auto slow = std::async(std::launch::async, [port = collector.Port()] {
        // A plain socket is used so that the test decides when each byte of the body leaves.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return std::string("no connection");
        }
        // The length of 6 counts the space at the end of the body below. "Connection: close" makes
        // the collector end the connection after its answer, which is what ends the recv loop.
        const std::string head =
            "POST /v1/logs HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            "Content-Length: 6\r\nConnection: close\r\n\r\n";
        ::send(s, head.data(), head.size(), MSG_NOSIGNAL);
        // Six bytes with a second before each keep the request open for about six seconds. The
        // body is valid JSON but an array, hence the "must be an object" at the end. MSG_NOSIGNAL
        // keeps a closed connection from killing the test with SIGPIPE.
        for (const char c : std::string("[1,2] ")) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            ::send(s, &c, 1, MSG_NOSIGNAL);
        }
        std::string answer;
        char buffer[4096];
        for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(s);
        return answer;
    });
    // Gives the slow client time to connect and send its headers, so that the quick posts really
    // run beside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    httplib::Client client("127.0.0.1", collector.Port());
    for (int i = 1; i <= 10; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Post("/v1/logs", GoodBody("quick", i), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // The slow body still needs over five seconds when the first post starts, so a post that
        // had to wait for it would go well past two.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
            << "answered while the slow client still sends";
    }
    const std::string answer = slow.get();
    EXPECT_NE(answer.find("400"), std::string::npos) << answer;
    EXPECT_NE(answer.find("must be an object"), std::string::npos) << answer;
}

TEST_F(CollectorTest, AnUnreachableStoreMeans503WithRetryAfterAndNothingClaimedStored) {
    // Nothing listens on the free port, so connections to the store are refused. No Init is
    // needed, and the collector must start even so.
    CollectorProcess collector("http://127.0.0.1:" + std::to_string(testutil::FreePort()), "gone");
    httplib::Client client("127.0.0.1", collector.Port());
    auto res = client.Post("/v1/logs", GoodBody("phone-2", 1), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 503);
    // The value is in seconds and tells the sender when to try the same batch again.
    EXPECT_EQ(res->get_header_value("Retry-After"), "5");
    EXPECT_TRUE(collector.Process().Running());
    EXPECT_NE(collector.Process().Err().find("storage unavailable"), std::string::npos);
}

// The report of a played load, opened in headless Chromium: every chart is drawn with
// bars, a phone's text is escaped, and the picture is kept for a person to look at.
TEST_F(CollectorTest, TheReportDrawsEveryChartInABrowser) {
    Init("report");
    CollectorProcess collector(Ch().Url(), "report");
    auto r = Collect(
        {"load", "--target", collector.Url(), "--phones", "120", "--events", "60", "--seed", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    httplib::Client client("127.0.0.1", collector.Port());
    std::string hostile = GoodBody("hostile", 1);
    // The 12 characters replaced are the ten letters of IslandPark and its two quotes. The
    // collector is expected to take such a name with 200, which leaves the escaping to the report.
    hostile.replace(hostile.find("\"IslandPark\""), 12, "\"<script>alert(1)</script>\"");
    ASSERT_EQ(client.Post("/v1/logs", hostile, "application/json")->status, 200);
    // This row goes straight into the table, so the report is tested on it whatever the collector
    // does with names. Its seq of 2 keeps it apart from the hostile event posted above.
    Ch().Query(
        "INSERT INTO report.events (time, install_id, session_id, seq, name, param, "
        "value, app_version, received) VALUES (now(), 'hostile', 's', 2, "
        "'<img src=x onerror=alert(1)>', 'mode', 'VR', '1', now())");

    testutil::TempDir out;
    r = Collect({"report", "--clickhouse", Ch().Url(), "--database", "report", "--out",
                 out.Path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string html = testutil::ReadAll(out.Path() / "index.html");
    // These two hold for the page as a whole, so the report can't use script or img elements of
    // its own either. The check after them finds the escaped text, which proves that the row was
    // shown and not merely left out.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
    EXPECT_NE(html.find("&lt;img src=x"), std::string::npos);

    // The picture goes to the build directory, not to the temporary one that holds the report.
    const std::string picture = (std::filesystem::path(DP_TEST_BINARY_DIR) / "report.png").string();
    r = testutil::RunProgram("/usr/bin/python3",
                             {std::string(DP_SOURCE_DIR) + "/tests/app/collect/report_check.py",
                              out.Path().string(), picture});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace
}  // namespace collecttest
