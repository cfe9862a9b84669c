#pragma once
// The collector's server: OTLP/HTTP JSON logs at POST /v1/logs into ClickHouse.
//
// What it guarantees:
// - 200 only once the request's rows are stored (the insert that carries them answered);
//   503 with Retry-After while ClickHouse cannot take them; 400 naming the fault for a
//   malformed body, 413 for one too large, 415 for a body that is not JSON.
// - Rows of requests that arrive together go to ClickHouse as one insert (group commit),
//   so a thousand phones a second make a few inserts a second, not a thousand.
// - It keeps nothing between requests: any number of copies run behind a load balancer.
// - No address of a sender is stored or logged.
// - A client that sends slowly holds a connection at most `clientDeadlineSeconds` (then
//   408 and the connection is closed); it never holds up the others.
#include <atomic>
#include <memory>
#include <string>

#include "app/collect/ClickHouse.h"
#include "app/collect/OtlpDecoder.h"

namespace collect {

struct CollectorOptions {
    std::string host = "127.0.0.1";
    int port = 4318;
    std::string clickhouse;
    std::string database = "dinopark";
    // The most bytes of a request body, compressed or not, and once decompressed.
    std::size_t maxBodyBytes = 1024 * 1024;
    std::size_t maxDecompressedBytes = 8 * 1024 * 1024;
    // How long one connection may take to deliver its request.
    double clientDeadlineSeconds = 20;
    // An insert leaves once it holds this many rows or its first row waited this long.
    std::size_t batchRows = 20000;
    double batchSeconds = 0.1;
    int threads = 64;
    // Seconds a 503 asks the client to wait.
    int retryAfterSeconds = 5;
    DecodeLimits limits;
};

class Collector {
  public:
    explicit Collector(CollectorOptions options);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Binds; false (with `error` set) when the address cannot be had.
    bool Bind(std::string* error);
    // Serves until Stop (from another thread or a signal handler's thread).
    void Serve();
    void Stop();
    int Port() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace collect
