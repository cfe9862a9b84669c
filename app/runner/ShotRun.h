#pragma once
// `dinopark shot`: a run on the fixed clock, exactly as `run` steps it, that
// draws offscreen at the given game times and writes one PNG per time.
#include "app/runner/CommandLine.h"

namespace runner {

// Runs the shot command; 0 when every picture was written, 2 on bad input
// or when no GL can be had, 1 when a picture cannot be written.
int ShotCommand(const RunOptions& options);

}  // namespace runner
