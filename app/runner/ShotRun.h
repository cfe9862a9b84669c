#pragma once
// Pictures of a run: `dinopark shot` (a run on the fixed clock, exactly as
// `run` steps it, drawn offscreen at the given game times, one PNG per time)
// and the tour's pictures. The photographer draws at the engine's drawing
// step of the first frame at or after each time.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner/CommandLine.h"

namespace runner {

class GameRun;

class Photographer {
  public:
    struct Picture {
        double at = 0.0;    // game seconds (unscaled)
        std::string label;  // the file's name without ".png"
    };

    Photographer();
    ~Photographer();
    // Makes the offscreen context; false with `error` when no GL can be had.
    bool Open(std::string& error);
    // Joins `run` (started) to take `pictures` of `width` x `height` pixels
    // into `folder`; `written` hears of each file. False with `error` when the
    // renderer or the picture size cannot be had.
    bool Attach(GameRun& run, int width, int height, std::vector<Picture> pictures,
                std::filesystem::path folder,
                std::function<void(const std::filesystem::path&)> written, std::string& error);
    // Leaves the run (before it finishes); 1 if a picture could not be written, else 0.
    int Detach();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Runs the shot command; 0 when every picture was written, 2 on bad input
// or when no GL can be had, 1 when a picture cannot be written.
int ShotCommand(const RunOptions& options);

}  // namespace runner
