#pragma once
// Reads an OTLP/HTTP JSON logs body from a phone into rows of the events table, checking
// everything a phone (or anyone) can send: sizes, nesting, UTF-8, and the event schema of
// the game's analytics (see platform/services/AnalyticsOtlp.h). Nothing about the sender
// (address, headers) goes into a row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace collect {

struct DecodeLimits {
    std::size_t maxRecords = 10000;
    std::size_t maxDepth = 16;
    std::size_t maxNameBytes = 256;
    std::size_t maxValueBytes = 1024;
    std::size_t maxIdBytes = 64;
};

struct Decoded {
    // Empty when the body was accepted; else one line naming the fault and where it is.
    std::string fault;
    // One JSON object a line (JSONEachRow) per event.
    std::string rows;
    std::size_t count = 0;
};

// Decodes `body` (already decompressed); `receivedUnix` dates the rows' arrival.
Decoded DecodeOtlpLogs(std::string_view body, std::int64_t receivedUnix,
                       const DecodeLimits& limits = {});

}  // namespace collect
