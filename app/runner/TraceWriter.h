#pragma once
// Writes the engine's trace as JSON Lines: {"t", "frame", "event", fields...}
// with t in seconds of unscaled time since the run started.
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace runner {

class TraceWriter {
  public:
    using Line = nlohmann::ordered_json;
    // Every trace event becomes one Line handed to `out` while this lives.
    explicit TraceWriter(std::function<void(const Line&)> out);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // A sink that prints each line to `stream`.
    static std::function<void(const Line&)> ToStream(std::ostream& stream);

  private:
    int sink_ = 0;
};

}  // namespace runner
