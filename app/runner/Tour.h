#pragma once
// The built-in visit: a scripted run of the game printed as a timeline a
// person can read (game time, scene, what happened).
#include <ostream>
#include <string>

namespace runner {

// Runs the tour with its data in `dataDir` ("" = a fresh temporary folder,
// removed afterwards) and prints the timeline to `out`; with `shotsDir`, also
// writes pictures of its key moments there (offscreen, 1280 x 720). Returns
// an exit status (2 when pictures are asked for and no GL can be had).
// The debug log lines are left out unless `verbose`.
int RunTour(const std::string& dataDir, std::ostream& out, const std::string& shotsDir = "",
            bool verbose = false);

}  // namespace runner
