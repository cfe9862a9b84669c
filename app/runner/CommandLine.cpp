/*
 * Turns the words of the command line into a CommandLine, or into one line saying what was wrong.
 * Help and version are answered first; then CLI11, set up by Commands, sorts the words into a
 * command, its options and leftovers. Leftovers are refused by name, and the options are replayed
 * in typed order through Take, which checks each value and stores it in RunOptions. A new option
 * therefore needs a place in Commands, a branch in Take and a mention in the usage text.
 */
#include "app/runner/CommandLine.h"

#include <CLI/CLI.hpp>
#include <map>

#include "app/runner/ValueRange.h"

namespace runner {
namespace {

// Splits at the first '=', so "a=b=c" gives "a" and "b=c", and "a=" gives an empty value. An empty
// key is refused, and `out` is then left as it was.
bool SplitPair(const std::string& text, std::pair<std::string, std::string>& out) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        return false;
    }
    out = {text.substr(0, eq), text.substr(eq + 1)};
    return true;
}

// What each command takes. CLI11 splits the words; the values are checked
// here afterwards, in the order they were given, so that each refusal is the
// game's own one line.
struct Commands {
    CLI::App app{"dinopark"};
    // The pointers belong to `app` and live as long as it does.
    std::map<std::string, CLI::App*> byName;
    // CLI11 writes here through a reference, so this object must stay in place while it parses.
    std::vector<std::string> paths;  // check's files

    Commands() {
        // --help is answered before parsing, wherever it stands.
        app.set_help_flag();
        app.add_flag("--version");
        // Unknown words are collected in remaining() rather than thrown as CLI11's own error, so
        // ParseCommandLine can word the refusal. Zero subcommands are allowed below for the same
        // reason.
        app.allow_extras();
        app.require_subcommand(0, 1);
        for (const char* name :
             {"run", "shot", "play", "tour", "prefs", "notifications", "check"}) {
            CLI::App* command = app.add_subcommand(name);
            command->allow_extras();
            byName[name] = command;
        }
        // shot and play are also given options they refuse, such as --trace, so that Take can say
        // why instead of calling them unknown.
        for (const char* name : {"run", "shot", "play"}) {
            CLI::App* command = byName[name];
            for (const char* option : {"--scene", "--scene-file", "--seconds", "--fps", "--size",
                                       "--pref", "--set", "--trace", "--input", "--audio-out"}) {
                Value(command, option);
            }
        }
        for (const char* name : {"run", "shot", "play", "tour", "prefs", "notifications"}) {
            Value(byName[name], "--data-dir");
        }
        Value(byName["shot"], "--at");
        Value(byName["shot"], "--out");
        Value(byName["tour"], "--shots");
        byName["play"]
            ->add_flag("--fullscreen")
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        byName["tour"]->add_flag("--verbose")->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        byName["check"]->add_option("paths", paths);
    }

    // An option with one value each time it is given; every occurrence is kept.
    static void Value(CLI::App* command, const char* name) {
        // By default CLI11 refuses a second occurrence with an ArgumentMismatch, which
        // ParseCommandLine reports as a missing value. Keeping every occurrence lets --pref and
        // --set repeat.
        command->add_option(name)->expected(1)->multi_option_policy(
            CLI::MultiOptionPolicy::TakeAll);
    }
};

// Checks one value of `option` (as given) into `cl`; false with `error` set.
bool Take(const std::string& option, const std::string& v, CommandLine& cl, bool& sawScene,
          std::string& error) {
    const bool isShot = cl.command == "shot";
    const bool isPlay = cl.command == "play";
    RunOptions& run = cl.run;
    if (option == "--data-dir" || option == "--shots") {
        // An empty data folder means the user's own data location further on, so an empty value
        // must not slip through as if a folder had been named.
        if (v.empty()) {
            error = option + " needs a folder";
            return false;
        }
        (option == "--data-dir" ? run.dataDir : run.outDir) = v;
    } else if (option == "--scene" || option == "--scene-file") {
        // `sawScene` belongs to the caller and lasts over all its options, so --scene given twice
        // is refused just like --scene beside --scene-file.
        if (sawScene) {
            error = "give one of --scene or --scene-file, once";
            return false;
        }
        sawScene = true;
        (option == "--scene" ? run.scene : run.sceneFile) = v;
    } else if (option == "--seconds" || option == "--fps") {
        const ValueRange& range = option == "--fps" ? FramesPerSecond : RunSeconds;
        // The number is checked before the command, so a bad value for shot is reported as a bad
        // number first.
        auto n = ReadValue(v, range);
        if (!n) {
            error = "bad number \"" + v + "\" for " + option + " (" + std::string(range.text) + ")";
            return false;
        }
        if (isShot) {
            error = "option " + option + " is not for shot (its clock runs to the last --at)";
            return false;
        }
        if (isPlay && option == "--fps") {
            error = "option --fps is not for play (it runs at the display's rate)";
            return false;
        }
        (option == "--seconds" ? run.seconds : run.fps) = *n;
        // Once set it stays set; it tells a given length from the default of 10 seconds.
        run.secondsGiven = run.secondsGiven || option == "--seconds";
    } else if (option == "--size") {
        auto size = ReadScreenSize(v);
        if (!size) {
            error = "bad size \"" + v + "\" for --size (" + std::string(ScreenSize::Text) + ")";
            return false;
        }
        run.width = size->width;
        run.height = size->height;
    } else if (option == "--at") {
        // Walks the list from comma to comma: "1,2.5" yields "1" from position 0, then "2.5" from
        // position 2, where no comma is left and the loop ends. A second --at adds to the same
        // lists.
        size_t start = 0;
        while (true) {
            const size_t comma = v.find(',', start);
            std::string item = v.substr(start, comma == std::string::npos ? comma : comma - start);
            auto t = ReadValue(item, ShotTime);
            if (!t) {
                error = "bad time \"" + item + "\" for --at (" + std::string(ShotTime.text) + ")";
                return false;
            }
            // Label and time are added together, so the two lists stay equally long and index i
            // means the same picture in both.
            run.shotLabels.push_back(item);
            run.shotTimes.push_back(*t);
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    } else if (option == "--out") {
        run.outDir = v;
    } else if (option == "--fullscreen") {
        run.fullscreen = true;
    } else if (option == "--verbose") {
        run.verbose = true;
    } else if (option == "--trace" && (isShot || isPlay)) {
        // Must stand before the general --trace branch below, which would otherwise accept it for
        // these commands.
        error = "option --trace is for run only";
        return false;
    } else if (option == "--pref" || option == "--set") {
        // Pairs are kept in the order given, duplicate keys included; GameRun applies them one
        // after another.
        std::pair<std::string, std::string> kv;
        if (!SplitPair(v, kv)) {
            error = "bad value \"" + v + "\" for " + option + " (KEY=VALUE)";
            return false;
        }
        (option == "--pref" ? run.prefs : run.settings).push_back(kv);
    } else if (option == "--trace") {
        run.traceFile = v;
    } else if (option == "--input") {
        run.inputFile = v;
    } else if (option == "--audio-out") {
        run.audioOut = v;
    }
    // A name without a branch above also ends here and is accepted without effect.
    return true;
}

}  // namespace

const char* Version() {
    return "dinopark 1.0.0";
}

// The limits in the last lines are plain text, whereas Take checks against the ranges of
// ValueRange.h; a changed limit has to be changed here too.
const char* Usage() {
    return "usage:\n"
           "  dinopark run [--scene NAME | --scene-file PATH] [--seconds S] [--fps F]\n"
           "               [--data-dir DIR] [--pref KEY=VALUE]... [--set KEY=VALUE]...\n"
           "               [--trace FILE|-] [--input FILE] [--size WxH] [--audio-out FILE.wav]\n"
           "  dinopark shot [--scene NAME | --scene-file PATH] --at T[,T...] --out DIR\n"
           "               [--size WxH] [--data-dir DIR] [--input FILE] [--pref K=V]...\n"
           "               [--set K=V]...\n"
           "  dinopark play [--scene NAME | --scene-file PATH] [--size WxH] [--fullscreen]\n"
           "               [--seconds S] [--data-dir DIR] [--pref K=V]... [--set K=V]...\n"
           "               [--input FILE]\n"
           "  dinopark tour [--data-dir DIR] [--shots DIR] [--verbose]\n"
           "  dinopark prefs [--data-dir DIR]\n"
           "  dinopark notifications [--data-dir DIR]\n"
           "  dinopark check [PATH...]\n"
           "  dinopark --help | --version\n"
           "S: game seconds above 0, at most 86400 (play: real seconds); F: 1 to 10000;\n"
           "T: 0 to 86400; WxH: 1 to 16384 a side, at most 8192x8192 pixels in all.\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    CommandLine cl;
    // Asking for help is never a mistake, wherever it stands.
    for (const std::string& a : args) {
        // Even a word in the place of a value counts: "run --scene --help" prints the help.
        if (a == "--help" || a == "-h") {
            cl.command = "help";
            return cl;
        }
    }
    // Only as the first word; whatever follows it is not looked at.
    if (args[0] == "--version") {
        cl.command = "version";
        return cl;
    }
    Commands commands;
    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        commands.app.parse(words);
    } catch (const CLI::ArgumentMismatch&) {
        // The only value CLI11 can miss is one the line ends before.
        error = "option " + args.back() + " needs a value";
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    const auto chosen = commands.app.get_subcommands();
    if (chosen.empty()) {
        error = "unknown command \"" + args[0] + "\"";
        return std::nullopt;
    }
    // These are leftovers outside the command, as "foo" in "foo run"; the command's own leftovers
    // are checked further down.
    if (!commands.app.remaining().empty()) {
        error = "unknown command \"" + commands.app.remaining().front() + "\"";
        return std::nullopt;
    }
    CLI::App* command = chosen.front();
    cl.command = command->get_name();
    if (cl.command == "check") {
        // Plain words have gone into `paths`, so what remains looks like an option. No paths at
        // all is accepted.
        if (!command->remaining().empty()) {
            error = "unknown option \"" + command->remaining().front() + "\" for check";
            return std::nullopt;
        }
        cl.paths = commands.paths;
        return cl;
    }
    if (!command->remaining().empty()) {
        const bool runs = cl.command == "run" || cl.command == "shot" || cl.command == "play";
        error = "unknown option \"" + command->remaining().front() + "\"" +
                (runs ? "" : " for " + cl.command);
        return std::nullopt;
    }
    // parse_order lists an option once per occurrence, while results() holds all its values
    // together; the count picks the matching one. For "--pref a=1 --seconds 5 --pref b=2" the
    // second --pref finds a count of 1 and takes "b=2".
    std::map<const CLI::Option*, size_t> used;
    bool sawScene = false;
    for (const CLI::Option* option : command->parse_order()) {
        const auto& values = option->results();
        const size_t n = used[option]++;
        const std::string value = n < values.size() ? values[n] : std::string();
        if (!Take(option->get_name(), value, cl, sawScene, error)) {
            return std::nullopt;
        }
    }
    // Checked after the loop because options may come in any order. It also catches an --out with
    // an empty value.
    if (cl.command == "shot" && (cl.run.shotTimes.empty() || cl.run.outDir.empty())) {
        error = "shot needs --at T[,T...] and --out DIR";
        return std::nullopt;
    }
    return cl;
}

}  // namespace runner
