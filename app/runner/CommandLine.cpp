/*
 * Turns the argument list into a CommandLine, or into nullopt with the reason in error. The first
 * argument picks the command, and flags derived from it decide which options the loop then
 * accepts. Values go through small helpers that take a text only as a whole, so a half-read number
 * or size is refused. Nothing is opened or looked up here: scene names, files and folders stay
 * plain text, and GameRun::Start finds out later whether the scene exists and the files load.
 */
#include "app/runner/CommandLine.h"

#include <charconv>
#include <cmath>

namespace runner {
namespace {

// from_chars ignores the locale and takes neither leading blanks nor a plus sign. Requiring ptr ==
// end refuses trailing text: "10s" fails although 10 was read. isfinite refuses "inf" and "nan",
// which from_chars accepts. An empty text fails as well. On false, out may already have been
// changed.
bool ParseNumber(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Splits at the first x; a second one stays in the right half, so "10x20x30" fails because "20x30"
// is no number. width and height are written only on success, so a refused size leaves the
// defaults alone.
bool ParseSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    double w = 0;
    double h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) {
        return false;
    }
    // The range and whole-number tests come before the casts, so both values are sure to fit an
    // int. "1280x720" passes, "0x720" and "12.5x10" do not, and "1e3x500" counts as 1000 by 500.
    if (w < 1 || h < 1 || w > 16384 || h > 16384 || w != std::floor(w) || h != std::floor(h)) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Only the first equals sign separates: "a=b=c" gives key "a" and value "b=c". An empty key is
// refused, an empty value ("a=") is allowed.
bool SplitPair(const std::string& text, std::pair<std::string, std::string>& out) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        return false;
    }
    out = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

}  // namespace

const char* Version() {
    return "dinopark 1.0.0";
}

const char* Usage() {
    return "usage:\n"
           "  dinopark run [--scene NAME | --scene-file PATH] [--seconds S] [--fps F]\n"
           "               [--data-dir DIR] [--pref KEY=VALUE]... [--set KEY=VALUE]...\n"
           "               [--trace FILE|-] [--input FILE] [--size WxH] [--audio-out FILE.wav]\n"
           "  dinopark shot [--scene NAME | --scene-file PATH] --at T[,T...] --out DIR\n"
           "               [--size WxH] [--data-dir DIR] [--input FILE] [--pref K=V]... [--set "
           "K=V]...\n"
           "  dinopark play [--scene NAME | --scene-file PATH] [--size WxH] [--fullscreen]\n"
           "               [--seconds S] [--data-dir DIR] [--pref K=V]... [--set K=V]...\n"
           "               [--input FILE]\n"
           "  dinopark tour [--data-dir DIR] [--shots DIR]\n"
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
    // Asking for help or the version is never a mistake, wherever it stands.
    for (const std::string& a : args) {
        // This runs before the command is checked, so help is given even after an unknown command.
        // The result carries no other options.
        if (a == "--help" || a == "-h") {
            cl.command = "help";
            return cl;
        }
    }
    // Unlike help, --version counts only as the first argument; later on it is treated like any
    // other option.
    if (args[0] == "--version") {
        cl.command = "version";
        return cl;
    }
    cl.command = args[0];
    bool isShot = cl.command == "shot";
    bool isPlay = cl.command == "play";
    // shot and play are kinds of run here: they share its options, and the branches below take out
    // or add what differs.
    bool isRun = cl.command == "run" || isShot || isPlay;
    bool dataOnly = cl.command == "prefs" || cl.command == "notifications" || cl.command == "tour";
    if (!isRun && !dataOnly && cl.command != "check") {
        error = "unknown command \"" + cl.command + "\"";
        return std::nullopt;
    }
    bool sawScene = false;
    for (size_t i = 1; i < args.size(); ++i) {
        // The reference stays on the option's name even after value() has moved i on, so later
        // messages still name the option and not its value.
        const std::string& a = args[i];
        if (cl.command == "check") {
            // For check, whatever does not begin with two dashes is a path, a single dash
            // included. The list may stay empty.
            if (a.rfind("--", 0) == 0) {
                error = "unknown option \"" + a + "\" for check";
                return std::nullopt;
            }
            cl.paths.push_back(a);
            continue;
        }
        // Takes the next argument as the value, whatever it looks like, so "--trace -" works.
        // Advancing i keeps the loop from reading the value again as an option.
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
            // An empty dataDir in RunOptions means the user's own data location, so an empty value
            // would silently pick that instead of the folder asked for.
            if (cl.run.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            continue;
        }
        if (cl.command == "tour" && a == "--shots") {
            if (!value(cl.run.outDir)) {
                return std::nullopt;
            }
            // An empty outDir means no pictures for tour, so an empty value here would quietly
            // turn them off.
            if (cl.run.outDir.empty()) {
                error = "--shots needs a folder";
                return std::nullopt;
            }
            continue;
        }
        // From here on the options belong to run, shot and play. prefs, notifications and tour
        // have had theirs above.
        if (!isRun) {
            error = "unknown option \"" + a + "\" for " + cl.command;
            return std::nullopt;
        }
        if (a == "--scene" || a == "--scene-file") {
            // One flag covers both options, so giving the same one twice is refused just like
            // mixing them.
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
            // Below one frame a second a single frame would span more than a second of
            // game time, and far below it a run would never end a frame.
            if (!ParseNumber(v, n) || n <= 0 || (a == "--fps" && (n < 1 || n > 10000))) {
                error = "bad number \"" + v + "\" for " + a +
                        (a == "--fps" ? " (a number from 1 to 10000)" : " (a positive number)");
                return std::nullopt;
            }
            if (isShot) {
                error = "option " + a + " is not for shot (its clock runs to the last --at)";
                return std::nullopt;
            }
            if (isPlay && a == "--fps") {
                error = "option --fps is not for play (it runs at the display's rate)";
                return std::nullopt;
            }
            (a == "--seconds" ? cl.run.seconds : cl.run.fps) = n;
            // seconds has a default of 10, so its value cannot tell whether the player asked for a
            // limit. PlayCommand stops by time only when this flag is set.
            if (a == "--seconds") {
                cl.run.secondsGiven = true;
            }
        } else if (a == "--size") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!ParseSize(v, cl.run.width, cl.run.height)) {
                error = "bad size \"" + v + "\" for --size (WIDTHxHEIGHT in pixels, 1 to 16384)";
                return std::nullopt;
            }
        } else if (a == "--at" && isShot) {
            if (!value(v)) {
                return std::nullopt;
            }
            size_t start = 0;
            // The test is <= so that an empty last item is still looked at: for "1," start becomes
            // 2, equal to the size, and the empty item is refused as a bad time. An empty value
            // fails the same way.
            while (start <= v.size()) {
                size_t comma = v.find(',', start);
                std::string item =
                    v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                double t = 0;
                if (!ParseNumber(item, t) || t < 0) {
                    error = "bad time \"" + item + "\" for --at (seconds, 0 or more)";
                    return std::nullopt;
                }
                // Labels and times grow together, so the same index means the same picture. The
                // label keeps the spelling given, such as "2.50" for 2.5. Order and duplicates are
                // kept, and a further --at adds to the list.
                cl.run.shotLabels.push_back(item);
                cl.run.shotTimes.push_back(t);
                if (comma == std::string::npos) {
                    break;
                }
                start = comma + 1;
            }
        } else if (a == "--out" && isShot) {
            if (!value(cl.run.outDir)) {
                return std::nullopt;
            }
        } else if (a == "--fullscreen" && isPlay) {
            cl.run.fullscreen = true;
        } else if (a == "--trace" && (isShot || isPlay)) {
            // This branch must stand before the general --trace branch below, which would accept
            // the option for shot and play too.
            error = "option --trace is for run only";
            return std::nullopt;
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
        } else if (a == "--audio-out") {
            if (!value(cl.run.audioOut)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked only after the loop, because the options may come in either order.
    if (isShot && (cl.run.shotTimes.empty() || cl.run.outDir.empty())) {
        error = "shot needs --at T[,T...] and --out DIR";
        return std::nullopt;
    }
    return cl;
}

}  // namespace runner
