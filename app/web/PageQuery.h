#pragma once
// The page's address parameters, for tests and demonstrations:
//   ?scene=NAME&seconds=S&fps=F&input=URL&trace=console
// A page with `seconds` runs on the fixed clock for S seconds of game time and
// stops; without it the game plays on the wall clock, as on a phone. Also:
// pref=KEY=VALUE and set=KEY=VALUE (repeatable, as the command line's --pref
// and --set), command=prefs, which prints the stored preferences, and
// runs=N with seconds: the timed run made N times over in one page load, each
// a fresh game on the same storage. The browser compiles a page's code quickly
// first and optimises what runs often while it runs; a run that packs a minute
// of game time into a few milliseconds ends before that, so benchmarks time
// the later runs, as a player's frames are a minute in.
#include <optional>
#include <string>
#include <string_view>

#include "app/runner/CommandLine.h"

namespace web {

struct PageOptions {
    enum class Command { Play, Run, Prefs };
    Command command = Command::Play;
    runner::RunOptions run;
    bool traceToConsole = false;
    // The address of the input script; the page fetches it into `run.inputFile`.
    std::string inputUrl;
    // How many times a timed run is made (1 to 100).
    int runs = 1;
};

// Parses `query` (with or without its leading "?"); on bad input returns
// nullopt and sets `error` to one line naming the parameter and what is wrong.
std::optional<PageOptions> ParsePageQuery(std::string_view query, std::string& error);

}  // namespace web
