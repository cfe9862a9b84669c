/*
 * Defines the events table and the one form in which it should be read. CreateTables builds its
 * statements first and then runs them in order, for a single server or for a cluster node.
 * ClickHouse merges replays at a time of its own choosing, so UniqueEvents collapses them again at
 * query time by the same key.
 */
#include "app/collect/Schema.h"

#include <stdexcept>

namespace collect {

namespace {
// Shared by the single-server table and `events_local`, so the two layouts cannot drift apart.
constexpr const char* Columns =
    "(time DateTime, install_id String, session_id String, seq UInt64, name String, "
    "param String, value String, app_version String, received DateTime)";
// Rows equal in the ORDER BY key are replays, and a merge keeps the one with the latest
// `received`. Merges stay within a partition, so a replay must carry the same month in `time`.
constexpr const char* Engine =
    " ENGINE = ReplacingMergeTree(received) PARTITION BY toYYYYMM(time) "
    "ORDER BY (install_id, seq)";
}  // namespace

// `error` must not be null, as each failure path writes through it.
bool CreateTables(ClickHouse& clickhouse, const std::string& database, const std::string& cluster,
                  std::string* error) {
    const std::optional<std::string> db = Identifier(database);
    if (!db) {
        *error = "not a plain database name: " + database;
        return false;
    }
    std::vector<std::string> statements = {"CREATE DATABASE IF NOT EXISTS " + *db};
    if (cluster.empty()) {
        statements.push_back("CREATE TABLE IF NOT EXISTS " + *db + ".`events` " + Columns + Engine);
    } else {
        const std::optional<std::string> name = Identifier(cluster);
        if (!name) {
            *error = "not a plain cluster name: " + cluster;
            return false;
        }
        // The name passed Identifier, so it is plain letters, digits and '_'.
        std::string known;
        std::optional<std::vector<std::string>> rows = clickhouse.Rows(
            "SELECT count() AS n FROM system.clusters WHERE cluster = '" + cluster + "'", &known);
        if (!rows) {
            *error = known;
            return false;
        }
        // An unknown cluster is caught here, before any statement has run.
        if (rows->empty() || rows->front() == "{\"n\":0}") {
            *error = "ClickHouse at " + clickhouse.Url() + " knows no cluster " + cluster;
            return false;
        }
        statements.push_back("CREATE TABLE IF NOT EXISTS " + *db + ".`events_local` " + Columns +
                             Engine);
        // AS copies the columns of `events_local`, which must therefore be created first.
        statements.push_back("CREATE TABLE IF NOT EXISTS " + *db + ".`events` AS " + *db +
                             ".`events_local` ENGINE = Distributed(" + *name + ", " + *db +
                             ", `events_local`, cityHash64(install_id))");
    }
    // Stops at the first refusal. Earlier statements stay in effect, and IF NOT EXISTS lets a
    // later run repeat them.
    for (const std::string& statement : statements) {
        ClickHouseAnswer answer = clickhouse.Run(statement);
        if (!answer.Ok()) {
            *error = answer.error;
            return false;
        }
    }
    return true;
}

// Throws on a bad name, having no `error` to fill. The result is parenthesised to stand directly
// after FROM.
std::string UniqueEvents(const std::string& database) {
    const std::optional<std::string> db = Identifier(database);
    if (!db) {
        throw std::invalid_argument("not a plain database name: " + database);
    }
    return "(SELECT install_id, seq, any(session_id) AS session_id, any(time) AS time, "
           "any(name) AS name, any(param) AS param, any(value) AS value FROM " +
           *db + ".`events` GROUP BY install_id, seq)";
}

}  // namespace collect
