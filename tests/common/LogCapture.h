#pragma once
// Collects every log line written while it lives, so a test can ask what the
// game said. Listens from construction to destruction, on the game thread.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    // True when some line contains `fragment`.
    bool Contains(std::string_view fragment) const;
    // Number of lines that contain `fragment`.
    int Count(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int id_ = 0;
};

}  // namespace platform
