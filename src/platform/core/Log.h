#pragma once
// The debug and error log. Any thread may write; listeners are called on the
// game thread (lines written elsewhere are handed over at the next frame).
#include <functional>
#include <string>
#include <string_view>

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

}  // namespace platform
