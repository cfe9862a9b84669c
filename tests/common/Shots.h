#pragma once
// Pictures made by `dinopark shot` for tests that check what a player sees:
// a scene written to a temporary folder, the pictures read back, and a few
// measures of a region of a picture. A machine where no OpenGL ES 3.0
// context can be made at all answers NoGraphics(); tests then skip saying so
// (SKIP_WITHOUT_GRAPHICS).
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/Subprocess.h"
#include "common/TempDir.h"
#include "platform/io/Picture.h"

namespace testutil {

struct Region {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, x1 and y1 excluded
};

struct Shot {
    platform::io::Picture picture;

    int Width() const { return picture.width; }
    int Height() const { return picture.height; }
    const std::uint8_t* At(int x, int y) const {
        return picture.rgba.data() + (static_cast<size_t>(y) * picture.width + x) * 4;
    }
    Region All() const { return {0, 0, picture.width, picture.height}; }
    // The mean of (r + g + b) / 3 over `r`, 0 to 255.
    double MeanBrightness(const Region& r) const {
        double sum = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const std::uint8_t* p = At(x, y);
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        }
        return sum / std::max(1, (r.x1 - r.x0) * (r.y1 - r.y0));
    }
    // How many pixels of `r` satisfy `test(r, g, b)`.
    int Count(const Region& r, const std::function<bool(int, int, int)>& test) const {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                const std::uint8_t* p = At(x, y);
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return n;
    }
};

class Shots {
  public:
    // Writes `scene` (a scene file's JSON) and takes pictures at `at`
    // ("1,2.5") of `width` x `height` pixels; `extra` adds options (--pref,
    // --input, ...). False when the command failed (see Result()).
    bool Take(const std::string& scene, const std::string& at, int width = 640, int height = 360,
              std::vector<std::string> extra = {}) {
        std::ofstream(dir_ / "scene.json") << scene;
        std::vector<std::string> args = {"shot",
                                         "--scene-file",
                                         (dir_ / "scene.json").string(),
                                         "--at",
                                         at,
                                         "--out",
                                         (dir_ / "pictures").string(),
                                         "--size",
                                         std::to_string(width) + "x" + std::to_string(height),
                                         "--data-dir",
                                         (dir_ / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        result_ = RunDinopark(args);
        return result_.exitCode == 0;
    }
    // The picture taken at time `label` (as given to Take).
    Shot Load(const std::string& label) const {
        Shot shot;
        std::string error;
        if (auto p = platform::io::Picture::Load(dir_ / "pictures" / (label + ".png"), &error)) {
            shot.picture = std::move(*p);
        }
        return shot;
    }
    // A file beside the scene (an input script), for Take's `extra`.
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    bool NoGraphics() const {
        return result_.exitCode == 2 && result_.err.find("cannot draw") != std::string::npos;
    }
    const ProcessResult& Result() const { return result_; }

  private:
    TempDir dir_;
    ProcessResult result_;
};

}  // namespace testutil

// Skips the running test, saying why, when `shots` found no usable GL.
#define SKIP_WITHOUT_GRAPHICS(shots)                                             \
    if ((shots).NoGraphics()) {                                                  \
        GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " \
                     << (shots).Result().err;                                    \
    }
