/*
 * Measures each frame as steady-clock seconds since the previous call; the first call yields 0.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace platform {

double WallClock::NextDelta() {
    using namespace std::chrono;
    double now = duration<double>(steady_clock::now().time_since_epoch()).count();
    double d = last_ < 0.0 ? 0.0 : now - last_;
    last_ = now;
    return d;
}

}  // namespace platform
