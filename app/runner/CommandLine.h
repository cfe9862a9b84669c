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
    // The screen in pixels: the window's or the pictures' size, and what
    // headless runs lay the interface out for (taps at pixels).
    int width = 1280;
    int height = 720;
    bool secondsGiven = false;
    // shot: game seconds to take pictures at, as given and as numbers, and
    // the folder they go to; tour: the folder for its pictures ("" none).
    std::vector<std::string> shotLabels;
    std::vector<double> shotTimes;
    std::string outDir;
    bool fullscreen = false;  // play
    bool verbose = false;     // tour: also the debug log lines
    bool realTime = false;    // play: the wall clock instead of the fixed step
    std::string audioOut;     // --audio-out: the whole mix as a 48 kHz stereo WAV file
};

struct CommandLine {
    std::string command;  // run, shot, play, tour, prefs, notifications, check, help, version
    RunOptions run;
    std::vector<std::string> paths;  // check's files
};

// Parses argv; on bad input returns nullopt and sets `error` to one line
// naming what was wrong.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// The usage text printed with every refusal, and on standard output for --help.
const char* Usage();
// One line naming the program and its version, for --version.
const char* Version();

}  // namespace runner
