#pragma once
// The events table: one row per event, replays of the same (install_id, seq) collapsed by
// ClickHouse (ReplacingMergeTree; readers group by the pair so that a replay not yet merged
// counts once). With a cluster, each node holds `events_local` and `events` is a
// distributed table over the cluster's shards, sharded by install id so that the replays of
// an event meet on one shard.
#include <string>

#include "app/collect/ClickHouse.h"

namespace collect {

// Creates the database and tables (nothing that exists is changed). Run it on every node of
// a cluster. False with `error` set when ClickHouse refuses.
bool CreateTables(ClickHouse& clickhouse, const std::string& database, const std::string& cluster,
                  std::string* error);

// A subquery of the events with replays collapsed: install_id, seq, session_id, time, name,
// param, value.
std::string UniqueEvents(const std::string& database);

}  // namespace collect
