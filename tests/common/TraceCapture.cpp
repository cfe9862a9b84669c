/*
 * Copies each trace event into a vector until Stop, stamped with frame and unscaled time; Named
 * and Find search it in arrival order.
 */
#include "common/TraceCapture.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace platform {

TraceCapture::TraceCapture() {
    id_ = Trace::AddSink([this](std::string_view event, const nlohmann::json& fields) {
        // Without a current engine the event is still kept, stamped with zeros.
        Engine* e = Engine::TryCurrent();
        events_.push_back({std::string(event), fields, e ? e->GetTime().frameCount : 0,
                           e ? e->GetTime().unscaledTime : 0.0});
    });
}

TraceCapture::~TraceCapture() {
    Stop();
}

void TraceCapture::Stop() {
    // Zero marks a removed sink, so the destructor does nothing after an explicit Stop.
    if (id_ != 0) {
        Trace::RemoveSink(id_);
        id_ = 0;
    }
}

std::vector<TraceCapture::Event> TraceCapture::Named(std::string_view name) const {
    std::vector<Event> out;
    for (auto& e : events_) {
        if (e.name == name) {
            out.push_back(e);
        }
    }
    return out;
}

int TraceCapture::Find(std::string_view name, int from) const {
    // Passing the last hit plus one finds the next match.
    for (int i = std::max(from, 0); i < static_cast<int>(events_.size()); ++i) {
        if (events_[i].name == name) {
            return i;
        }
    }
    return -1;
}

}  // namespace platform
