#pragma once
// One timed action of the runner's input script (see InputScript.h).
#include <glm/glm.hpp>
#include <string>

namespace platform {

struct InputAction {
    enum class Kind {
        Gaze,
        Tap,
        Press,
        Release,
        TapAt,
        Head,
        Stick,
        Pause,
        TimeScale,
        Back,
        Recenter
    };

    int index = 0;    // position in the file, from 0
    double at = 0.0;  // unscaled seconds since the run started
    Kind kind = Kind::Gaze;
    std::string target;  // Gaze, Tap, Press: a path from a scene root or a bare name; "" for none
    glm::vec2 pixel{0.0f};   // TapAt: x and y in pixels of the run's size, origin top left
    glm::vec3 head{0.0f};    // Head: pitch, yaw, roll in degrees
    glm::vec2 stick{0.0f};   // Stick: x and y, -1 to 1
    bool pause = false;      // Pause: true to the background, false back
    float timeScale = 1.0f;  // TimeScale: 0 or more

    // A short account for the trace: "gaze /Canvas/Main/ParkButton",
    // "head pitch 14 yaw 0 roll 0", "pause", "resume", ...
    std::string Describe() const;
};

}  // namespace platform
