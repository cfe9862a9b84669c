#pragma once
// The services' part of every frame, as an engine system at the input stage: the local work
// asked for since the last frame completes (Services::Pump), then the services' own clocks
// move by the frame's unscaled delta (Services::Tick). Whoever runs frames with the services
// up (the runner, the window, tests) adds it once: `engine.System<ServicesFrameStep>()`.
#include "platform/core/Engine.h"

namespace platform::services {

class ServicesFrameStep final : public EngineSystem {
  public:
    // Before the other input systems, so that what completes is seen in the same frame.
    int Order() const override { return -50; }
    void Input() override;
};

}  // namespace platform::services
