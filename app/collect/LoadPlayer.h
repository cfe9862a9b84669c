#pragma once
// Plays many phones against a collector: each its own install id, sessions, a realistic mix
// of the game's events, batches of random size with random gaps, a share of batches sent
// twice (as a phone does when an answer is lost), and the phone's retries on 503 and on a
// lost connection. For load and fault tests.
#include <cstdint>
#include <string>

namespace collect {

struct LoadOptions {
    std::string target;
    int phones = 100;
    int events = 50;
    int connections = 16;
    int maxBatch = 50;
    // Each phone waits up to this long between its batches.
    int gapMilliseconds = 0;
    double duplicateShare = 0.1;
    std::uint64_t seed = 1;
    // Install ids are PREFIX-SEED-N.
    std::string idPrefix = "load";
    // Gives a batch up after this long without a 200.
    double giveUpSeconds = 600;
    // The longest wait between retries, whatever Retry-After says.
    double maxRetryWaitSeconds = 5;
};

struct LoadResult {
    long requests = 0;
    long duplicates = 0;
    long retries = 0;
    long refused = 0;
    long failed = 0;
    long events = 0;
    double seconds = 0;
    double p50Milliseconds = 0;
    double p99Milliseconds = 0;
};

// Throws std::invalid_argument for a target that is not http://HOST:PORT/PATH.
LoadResult PlayLoad(const LoadOptions& options);

// The install id of phone `n` of a load with `options`.
std::string LoadInstallId(const LoadOptions& options, int n);

}  // namespace collect
