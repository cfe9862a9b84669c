#pragma once
// What the collector's tests share: a ClickHouse of their own, the collector running as its
// own process on a free port, and its other commands run as a maker would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/ClickHouseServer.h"
#include "common/Subprocess.h"

namespace collecttest {

inline testutil::ProcessResult Collect(const std::vector<std::string>& args) {
    return testutil::RunProgram(DP_COLLECT_EXE, args);
}

// `dinopark-collect serve` on `port` (a free one when 0) until destroyed.
class CollectorProcess {
  public:
    CollectorProcess(const std::string& clickhouse, const std::string& database, int port = 0,
                     std::vector<std::string> extra = {})
        : port_(port == 0 ? testutil::FreePort() : port) {
        std::vector<std::string> args = {
            "serve",        "--listen", "127.0.0.1:" + std::to_string(port_),
            "--clickhouse", clickhouse, "--database",
            database};
        args.insert(args.end(), extra.begin(), extra.end());
        process_ = std::make_unique<testutil::Child>(DP_COLLECT_EXE, args);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (process_->Out().find("listening on") == std::string::npos) {
            if (!process_->Running() || std::chrono::steady_clock::now() > until) {
                throw std::runtime_error("the collector did not start: " + process_->Err());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/logs"; }
    testutil::Child& Process() { return *process_; }

  private:
    int port_;
    std::unique_ptr<testutil::Child> process_;
};

// The summary line `load` prints.
inline nlohmann::json LoadSummary(const std::string& out) {
    const auto start = out.rfind("{\"");
    return start == std::string::npos ? nlohmann::json() : nlohmann::json::parse(out.substr(start));
}

// How many distinct events and how many rows after collapsing replays the table holds.
struct Stored {
    long distinct = 0;
    long collapsed = 0;
};

inline Stored Count(const testutil::ClickHouseServer& ch, const std::string& database,
                    const std::string& table = "events") {
    Stored s;
    s.distinct =
        std::stol(ch.Query("SELECT uniqExact(install_id, seq) FROM " + database + "." + table));
    s.collapsed = std::stol(ch.Query("SELECT count() FROM (SELECT install_id, seq FROM " +
                                     database + "." + table + " GROUP BY install_id, seq)"));
    return s;
}

// Every (install id, seq) that `load` with these phones, events and seed plays is stored,
// and nothing else: compared id by id.
inline void ExpectExactlyTheLoad(const testutil::ClickHouseServer& ch, const std::string& database,
                                 int phones, int events, int seed,
                                 const std::string& prefix = "load") {
    const std::string wrong = ch.Query(
        "SELECT count() FROM (SELECT install_id, groupUniqArray(seq) AS seqs FROM " + database +
        ".events WHERE startsWith(install_id, '" + prefix + "-" + std::to_string(seed) +
        "-') GROUP BY install_id HAVING length(seqs) != " + std::to_string(events) +
        " OR arrayReduce('max', seqs) != " + std::to_string(events) +
        " OR arrayReduce('min', seqs) != 1)");
    EXPECT_EQ(wrong, "0") << "installs whose stored events are not exactly 1.." << events;
    const std::string installs = ch.Query("SELECT uniqExact(install_id) FROM " + database +
                                          ".events WHERE startsWith(install_id, '" + prefix + "-" +
                                          std::to_string(seed) + "-')");
    EXPECT_EQ(installs, std::to_string(phones));
}

}  // namespace collecttest
