#pragma once
// The built-in visit: a scripted run of the game printed as a timeline a
// person can read (game time, scene, what happened).
#include <ostream>
#include <string>

namespace runner {

// Runs the tour with its data in `dataDir` ("" = a fresh temporary folder,
// removed afterwards) and prints the timeline to `out`. Returns an exit status.
int RunTour(const std::string& dataDir, std::ostream& out);

}  // namespace runner
