#include "app/runner/CommandLine.h"

#include <charconv>
#include <cmath>

namespace runner {
namespace {

bool ParseNumber(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool SplitPair(const std::string& text, std::pair<std::string, std::string>& out) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        return false;
    }
    out = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

}  // namespace

const char* Usage() {
    return "usage:\n"
           "  dinopark run [--scene NAME | --scene-file PATH] [--seconds S] [--fps F]\n"
           "               [--data-dir DIR] [--pref KEY=VALUE]... [--set KEY=VALUE]...\n"
           "               [--trace FILE|-] [--input FILE]\n"
           "  dinopark tour [--data-dir DIR]\n"
           "  dinopark prefs [--data-dir DIR]\n"
           "  dinopark notifications [--data-dir DIR]\n"
           "  dinopark check [PATH...]\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    CommandLine cl;
    cl.command = args[0];
    bool isRun = cl.command == "run";
    bool dataOnly = cl.command == "prefs" || cl.command == "notifications" || cl.command == "tour";
    if (!isRun && !dataOnly && cl.command != "check") {
        error = "unknown command \"" + cl.command + "\"";
        return std::nullopt;
    }
    bool sawScene = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (cl.command == "check") {
            if (a.rfind("--", 0) == 0) {
                error = "unknown option \"" + a + "\" for check";
                return std::nullopt;
            }
            cl.paths.push_back(a);
            continue;
        }
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(cl.run.dataDir)) {
                return std::nullopt;
            }
            if (cl.run.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            continue;
        }
        if (!isRun) {
            error = "unknown option \"" + a + "\" for " + cl.command;
            return std::nullopt;
        }
        if (a == "--scene" || a == "--scene-file") {
            if (sawScene) {
                error = "give one of --scene or --scene-file, once";
                return std::nullopt;
            }
            sawScene = true;
            if (!value(a == "--scene" ? cl.run.scene : cl.run.sceneFile)) {
                return std::nullopt;
            }
        } else if (a == "--seconds" || a == "--fps") {
            if (!value(v)) {
                return std::nullopt;
            }
            double n = 0;
            if (!ParseNumber(v, n) || n <= 0 || (a == "--fps" && n > 10000)) {
                error = "bad number \"" + v + "\" for " + a + " (a positive number" +
                        (a == "--fps" ? " up to 10000)" : ")");
                return std::nullopt;
            }
            (a == "--seconds" ? cl.run.seconds : cl.run.fps) = n;
        } else if (a == "--pref" || a == "--set") {
            if (!value(v)) {
                return std::nullopt;
            }
            std::pair<std::string, std::string> kv;
            if (!SplitPair(v, kv)) {
                error = "bad value \"" + v + "\" for " + a + " (KEY=VALUE)";
                return std::nullopt;
            }
            (a == "--pref" ? cl.run.prefs : cl.run.settings).push_back(kv);
        } else if (a == "--trace") {
            if (!value(cl.run.traceFile)) {
                return std::nullopt;
            }
        } else if (a == "--input") {
            if (!value(cl.run.inputFile)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return cl;
}

}  // namespace runner
