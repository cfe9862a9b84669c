#pragma once
// Puts a coaster cart at its clip-time offset on the cart's first frame, so
// that several trains can share one baked track clip at different points.
#include "platform/core/Script.h"

class AnimationDelay : public platform::Script {
  public:
    // Seconds of clip time at which the cart starts.
    float delay = 30.0f;

    // Moves the default clip's state to `delay` and switches the script off.
    void OnStart() override;
};
