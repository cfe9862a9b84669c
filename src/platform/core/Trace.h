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

}  // namespace platform
