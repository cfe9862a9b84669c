/*
 * Turns an action into a short line of text, with the kind deciding which fields are read.
 */
#include "platform/input/InputAction.h"

#include <cstdio>

namespace platform {
namespace {

// Numbers as a person writes them: 14, 0.5, -1.25.
std::string Number(double v) {
    char buf[32];
    // Six significant digits without trailing zeros, so 14.0 gives "14" and 1234567 gives
    // "1.23457e+06"; the buffer holds the longest such result.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::string InputAction::Describe() const {
    switch (kind) {
        case Kind::Gaze:
            return target.empty() ? "gaze off" : "gaze " + target;
        case Kind::Tap:
            return "tap " + target;
        case Kind::Press:
            return "press " + target;
        case Kind::Release:
            return "release";
        case Kind::TapAt:
            // The input player cuts the first six characters, "tapAt ", off this text for its miss
            // message, so the prefix must keep that length.
            return "tapAt " + Number(pixel.x) + " " + Number(pixel.y);
        case Kind::Head:
            return "head pitch " + Number(head.x) + " yaw " + Number(head.y) + " roll " +
                   Number(head.z);
        case Kind::Stick:
            return "stick " + Number(stick.x) + " " + Number(stick.y);
        case Kind::Pause:
            return pause ? "pause" : "resume";
        case Kind::TimeScale:
            return "timeScale " + Number(timeScale);
        case Kind::Back:
            return "back";
        case Kind::Recenter:
            return "recenter";
    }
    return {};
}

}  // namespace platform
