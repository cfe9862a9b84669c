/*
 * Stores a copy of each logged line through a listener; Contains relies on Count's scan.
 */
#include "common/LogCapture.h"

namespace platform {

LogCapture::LogCapture() {
    id_ = Log::AddListener([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(id_);
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& l : lines_) {
        // A line counts once however often it holds the fragment; an empty fragment matches every
        // line.
        if (l.text.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace platform
