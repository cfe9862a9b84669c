#pragma once
// The drawing's place in the frame: an engine system whose Draw() runs at
// step 11, after the scripts' debug overlay pass has closed, and calls what
// its host gave it (draw into the window, or take a picture). Headless runs
// never make one, so they draw nothing and open no GL.
#include <functional>

#include "platform/core/Engine.h"

namespace platform::gfx {

class DrawStage final : public EngineSystem {
  public:
    // After the render module's system (50), which closes the overlay pass.
    int Order() const override { return 100; }
    void Draw() override {
        if (draw) {
            draw();
        }
    }
    // A host that draws shows the overlay's labels with the rest.
    bool ShowsOverlay() const override { return static_cast<bool>(draw); }
    std::function<void()> draw;
};

}  // namespace platform::gfx
