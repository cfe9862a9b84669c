#pragma once
// The trace of what a player would see and hear. Only the platform emits
// trace events (scripts never do); the runner writes them as JSON Lines with
// the engine's time and frame added. Emitting costs one branch while no sink
// listens, so callers test Enabled() before building fields.
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {

class Trace {
  public:
    using Sink = std::function<void(std::string_view event, const nlohmann::json& fields)>;

    // True while at least one sink listens.
    static bool Enabled();
    // Sends `event` with `fields` (an object) to every sink. From a worker
    // thread the event is held and delivered on the game thread next frame.
    static void Emit(std::string_view event, nlohmann::json fields = nlohmann::json::object());
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Collects every trace event while it lives; for tests.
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
