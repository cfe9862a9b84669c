#pragma once
// Runs the movers of one engine in the animation stage. Internal to the
// movers module.
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class FirstPersonController;
class NavigationAgent;
class VirtualStick;
}  // namespace platform

namespace platform::detail {

class MoverSystem final : public EngineSystem {
  public:
    static MoverSystem& Get();
    static MoverSystem* Find();

    // After clips and tweens of the same stage.
    int Order() const override { return 50; }
    void Animate(double dt) override;

    std::vector<FirstPersonController*> controllers;
    std::vector<NavigationAgent*> agents;
    std::vector<VirtualStick*> sticks;  // in the order they were enabled
};

}  // namespace platform::detail
