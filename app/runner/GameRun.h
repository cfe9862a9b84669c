#pragma once
// One headless run of the game: the engine with its data directory and
// preferences, the services, the start scene and the input script, stepped
// as fast as the machine allows for a span of game time.
#include <memory>
#include <string>

#include "app/runner/CommandLine.h"
#include "platform/core/Engine.h"

namespace runner {

class GameRun {
  public:
    explicit GameRun(RunOptions options);
    ~GameRun();

    // Makes the engine and loads the start scene; false with `error` on bad
    // input (unknown scene, unreadable scene file or input file, bad setting).
    bool Start(std::string& error);
    // Steps frames until the run's seconds have passed.
    void RunToEnd();
    // Saves the preference store, as a phone does when the game quits, and
    // ends the engine.
    void Finish();
    // Why an output file of the run (the --audio-out WAV) is not whole: "" while it is; read
    // it after Finish, which closes the file.
    std::string OutputProblem() const;

    platform::Engine& Engine() { return *engine_; }

  private:
    struct Extras;
    RunOptions options_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<Extras> extras_;
};

}  // namespace runner
