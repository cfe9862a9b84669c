#pragma once
// The maker's report: one HTML page with SVG charts drawn here (no script, nothing fetched),
// made from the events table. Everything a phone sent is escaped before it reaches the page.
#include <filesystem>
#include <string>

#include "app/collect/ClickHouse.h"

namespace collect {

// Writes `out`/index.html; false with `error` set when ClickHouse cannot answer or the file
// cannot be written.
bool WriteReport(ClickHouse& clickhouse, const std::string& database,
                 const std::filesystem::path& out, std::string* error);

}  // namespace collect
