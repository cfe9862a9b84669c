#pragma once
// The debug and error log. Any thread may write; listeners are called on the
// game thread (lines written elsewhere are handed over at the next frame).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Warning, Error };

// "debug", "warning" or "error".
const char* LogLevelName(LogLevel level);

class Log {
  public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    // Writes one line at debug level.
    static void Debug(std::string_view text);
    // Writes one line at warning level.
    static void Warning(std::string_view text);
    // Writes one line at error level.
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Adds a listener for every later line; returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Collects every log line while it lives; for tests.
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
