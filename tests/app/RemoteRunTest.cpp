/*
 * Runs the program for one second at a time and reads from its trace when the remote settings are
 * fetched, activated and applied. The data directory decides the course of a run: a new one leads
 * to a fetch, while one already used supplies the stored values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/Subprocess.h"
#include "common/TempDir.h"

using testutil::RunDinopark;

namespace {

struct RemoteTrace {
    std::vector<nlohmann::json> remote;  // the remote.* lines, in order
    bool dateWritten = false;            // a pref.set of the last fetch's date
};

// One second from the splash: the remote settings are due within a few frames.
RemoteTrace RunSplash(const testutil::TempDir& data) {
    auto r =
        RunDinopark({"run", "--seconds", "1", "--data-dir", data.Path().string(), "--trace", "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    RemoteTrace trace;
    std::istringstream in(r.out);
    std::string text;
    while (std::getline(in, text)) {
        nlohmann::json line = nlohmann::json::parse(text);
        std::string event = line["event"];
        if (event.starts_with("remote.")) {
            trace.remote.push_back(line);
        }
        // Only the fact of the write is kept, apart from the remote lines, so the date itself
        // can't upset the comparison between runs.
        if (event == "pref.set" && line["key"] == "LastSuccessedFetchDate") {
            trace.dateWritten = true;
        }
    }
    return trace;
}

// Reduces the lines to their names, so one comparison covers kind, number and order.
std::vector<std::string> Events(const RemoteTrace& trace) {
    std::vector<std::string> out;
    for (const auto& line : trace.remote) {
        out.push_back(line["event"]);
    }
    return out;
}

TEST(RemoteRunTest, FreshRunsFetchAtTheSameEarlyFrameAndALaterRunAppliesTheStoredValues) {
    testutil::TempDir first;
    RemoteTrace fetched = RunSplash(first);
    ASSERT_EQ(Events(fetched),
              (std::vector<std::string>{"remote.fetch", "remote.activate", "remote.apply"}));
    EXPECT_EQ(fetched.remote[0]["status"], "completed");
    EXPECT_LE(fetched.remote[0]["frame"].get<int>(), 5) << "the fetch is one of the first things";
    EXPECT_TRUE(fetched.dateWritten);
    for (int run = 0; run < 2; ++run) {
        testutil::TempDir fresh;
        // Compares whole JSON lines, frame numbers included, so a fetch that lands one frame later
        // fails.
        EXPECT_EQ(RunSplash(fresh).remote, fetched.remote) << "fresh run " << run + 2;
    }

    // Within the cache period: the stored values at once, no fetch, the date kept.
    for (int run = 0; run < 2; ++run) {
        // Reuses the directory filled by the first run above, so that run must come before this
        // loop.
        RemoteTrace again = RunSplash(first);
        ASSERT_EQ(Events(again), (std::vector<std::string>{"remote.activate", "remote.apply"}));
        EXPECT_EQ(again.remote[1]["frame"], 1);
        EXPECT_EQ(again.remote[1]["failed"], 0);
        EXPECT_FALSE(again.dateWritten);
    }
}

}  // namespace
