/*
 * Parses a page address into run options in one pass, left to right. Each part between ampersands
 * is cut at its first equals sign and only then percent-decoded, so an escaped & or = stays inside
 * its key or value. The first bad part ends the parse with an error and no options. A repeated
 * single-valued parameter overwrites the earlier one, while pref and set accumulate in order.
 * Checks that involve several parameters wait until the loop is done, so their order in the
 * address does not matter.
 */
#include "app/web/PageQuery.h"

#include <vector>

#include "app/runner/ValueRange.h"

namespace web {
namespace {

// Returns -1 for a character that is not a hex digit, which Decoded tests before doing arithmetic
// with the result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must exist: "%4" is refused because 0 + 2 reaches its size of 2, while
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits at the first equals sign, so "a=b=c" gives "a" and "b=c". An empty value is accepted, an
// empty key is not.
std::optional<std::pair<std::string, std::string>> Assignment(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        return std::nullopt;
    }
    return std::pair{text.substr(0, equals), text.substr(equals + 1)};
}

}  // namespace

std::optional<PageOptions> ParsePageQuery(std::string_view query, std::string& error) {
    if (query.starts_with('?')) {
        query.remove_prefix(1);
    }
    PageOptions options;
    // Stays zero unless a seconds parameter is read; `timed` records that separately and decides
    // the command below.
    options.run.seconds = 0;
    bool timed = false;
    std::string command;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        // The last part leaves an empty view, which ends the loop.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) {
            continue;
        }
        const auto equals = part.find('=');
        auto key = Decoded(part.substr(0, equals));
        // A key without an equals sign gets an empty value, which each parameter's own check then
        // judges.
        auto value = Decoded(equals == std::string_view::npos ? "" : part.substr(equals + 1));
        if (!key || !value) {
            error = "page parameter \"" + std::string(part) + "\" has a malformed %-escape";
            return std::nullopt;
        }
        // Returns nullopt so that a branch can set the error and leave the parse in one statement.
        auto bad = [&](const std::string& why) {
            error = "page parameter " + *key + "=" + *value + ": " + why;
            return std::nullopt;
        };
        if (*key == "scene") {
            if (value->empty())
                return bad("a scene name is needed");
            options.run.scene = *value;
        } else if (*key == "seconds") {
            auto n = runner::ReadValue(*value, runner::RunSeconds);
            if (!n)
                return bad("seconds must be " + std::string(runner::RunSeconds.text));
            options.run.seconds = *n;
            timed = true;
        } else if (*key == "fps") {
            auto n = runner::ReadValue(*value, runner::FramesPerSecond);
            if (!n)
                return bad("fps must be " + std::string(runner::FramesPerSecond.text));
            options.run.fps = *n;
        } else if (*key == "input") {
            if (value->empty())
                return bad("an address is needed");
            options.inputUrl = *value;
        } else if (*key == "trace") {
            if (*value != "console")
                return bad("the trace goes to \"console\" only");
            options.traceToConsole = true;
        } else if (*key == "pref" || *key == "set") {
            auto pair = Assignment(*value);
            if (!pair)
                return bad("KEY=VALUE is needed");
            (*key == "pref" ? options.run.prefs : options.run.settings).push_back(*pair);
        } else if (*key == "runs") {
            auto n = runner::ReadValue(*value, runner::PageRuns);
            if (!n)
                return bad("runs must be " + std::string(runner::PageRuns.text));
            options.runs = static_cast<int>(*n);
        } else if (*key == "command") {
            if (*value != "prefs")
                return bad("the only command is \"prefs\"");
            command = *value;
        } else {
            error = "unknown page parameter \"" + *key +
                    "\" (known: scene, seconds, fps, input, trace, pref, set, runs, command)";
            return std::nullopt;
        }
    }
    // Checked whatever the command, so runs=2 with command=prefs but no seconds is refused too;
    // runs=1 passes.
    if (options.runs > 1 && !timed) {
        error = "page parameter runs=" + std::to_string(options.runs) + ": only with seconds";
        return std::nullopt;
    }
    // The prefs command wins even when seconds is also given.
    options.command = command == "prefs" ? PageOptions::Command::Prefs
                      : timed            ? PageOptions::Command::Run
                                         : PageOptions::Command::Play;
    return options;
}

}  // namespace web
