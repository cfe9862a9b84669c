#include "app/runner/TraceWriter.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Trace.h"

namespace runner {

TraceWriter::TraceWriter(std::function<void(const Line&)> out) {
    sink_ = platform::Trace::AddSink(
        [out = std::move(out)](std::string_view event, const nlohmann::json& fields) {
            Line line;
            platform::Engine* e = platform::Engine::TryCurrent();
            double t = e ? e->GetTime().unscaledTime : 0.0;
            // Microseconds keep the line short and stable across runs.
            line["t"] = std::round(t * 1e6) / 1e6;
            line["frame"] = e ? e->GetTime().frameCount : 0;
            line["event"] = std::string(event);
            if (fields.is_object()) {
                for (auto& [k, v] : fields.items()) {
                    line[k] = v;
                }
            }
            out(line);
        });
}

TraceWriter::~TraceWriter() {
    platform::Trace::RemoveSink(sink_);
}

std::function<void(const TraceWriter::Line&)> TraceWriter::ToStream(std::ostream& stream) {
    // Fields quote outside text; bytes that are not UTF-8 are replaced, never fatal.
    return [&stream](const Line& line) {
        stream << line.dump(-1, ' ', false, Line::error_handler_t::replace) << '\n';
    };
}

}  // namespace runner
