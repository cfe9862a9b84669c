#pragma once
// A client of ClickHouse's HTTP interface: one statement per request, data rows in the
// request body (JSONEachRow), never spliced into the statement's text. Names that must go
// into a statement (database, table, cluster) pass Identifier() first.
//
// Credentials, when the server needs them, come from the environment (CLICKHOUSE_USER,
// CLICKHOUSE_PASSWORD) and go in headers; they are never logged or shown.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace collect {

struct ClickHouseAnswer {
    // 0 when no answer came (unreachable, timed out).
    int status = 0;
    std::string body;
    // One line: what went wrong; empty on success.
    std::string error;

    bool Ok() const { return status == 200; }
    bool Unreachable() const { return status == 0; }
};

class ClickHouse {
  public:
    // `url` is http://HOST:PORT (no path); throws std::invalid_argument when it is not one.
    explicit ClickHouse(const std::string& url, double timeoutSeconds = 10);
    ~ClickHouse();
    ClickHouse(const ClickHouse&) = delete;
    ClickHouse& operator=(const ClickHouse&) = delete;

    // Runs `statement` (with `body` as its data, e.g. JSONEachRow rows after
    // "INSERT ... FORMAT JSONEachRow"); `settings` become query-string settings.
    // Thread-safe: each call takes a connection of its own.
    ClickHouseAnswer Run(const std::string& statement, const std::string& body = {},
                         const std::vector<std::pair<std::string, std::string>>& settings = {});
    // Runs a SELECT and returns its rows, each a JSON object text (FORMAT JSONEachRow).
    std::optional<std::vector<std::string>> Rows(const std::string& select,
                                                 std::string* error = nullptr);

    const std::string& Url() const { return url_; }

  private:
    std::string url_;
    std::string host_;
    int port_ = 0;
    double timeoutSeconds_;
    std::string user_;
    std::string password_;
};

// `name` back-quoted for a statement when it is a plain name (letters, digits, '_', not
// starting with a digit, at most 64 characters); none otherwise.
std::optional<std::string> Identifier(const std::string& name);

}  // namespace collect
