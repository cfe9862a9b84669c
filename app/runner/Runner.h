#pragma once
// The dinopark executable's entry: parses the command line and runs a command.
#include <string>
#include <vector>

namespace runner {

// Runs `args` (without the program name); returns the exit status: 0 done,
// 1 the command found problems, 2 bad input.
int RunMain(const std::vector<std::string>& args);

}  // namespace runner
