#pragma once
// The dinopark command line: a command and its options, checked strictly so
// that a typo is refused with a usage message instead of being ignored.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runner {

struct RunOptions {
    std::string scene = "Splash";
    std::string sceneFile;  // --scene-file: run this file instead of a build scene
    double seconds = 10.0;
    double fps = 60.0;
    std::string dataDir;                                        // "" = the user's data location
    std::vector<std::pair<std::string, std::string>> prefs;     // --pref KEY=VALUE
    std::vector<std::pair<std::string, std::string>> settings;  // --set KEY=VALUE
    std::string traceFile;  // "" = no trace, "-" = standard output
    std::string inputFile;
};

struct CommandLine {
    std::string command;  // run, tour, prefs, notifications, check
    RunOptions run;
    std::vector<std::string> paths;  // check's files
};

// Parses argv; on bad input returns nullopt and sets `error` to one line
// naming what was wrong.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The usage text printed with every refusal.
const char* Usage();

}  // namespace runner
