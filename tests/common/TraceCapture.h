#pragma once
// Collects every trace event emitted while it lives, with the current
// engine's frame and unscaled time, so a test can read a run as the trace
// file would show it.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trace.h"

namespace platform {

class TraceCapture {
  public:
    struct Event {
        std::string name;
        nlohmann::json fields;
        long frame;
        double time;
    };
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    const std::vector<Event>& Events() const { return events_; }
    // The events named `name`, in order.
    std::vector<Event> Named(std::string_view name) const;
    // Index of the first event named `name` at or after `from`; -1 if none.
    int Find(std::string_view name, int from = 0) const;
    void Clear() { events_.clear(); }
    // Stops collecting for good, so that a test sees a run as a player has it:
    // without a trace, whose events are built only while someone listens.
    void Stop();

  private:
    std::vector<Event> events_;
    int id_ = 0;
};

}  // namespace platform
