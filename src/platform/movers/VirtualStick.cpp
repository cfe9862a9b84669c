/*
 * Keeps the stick's axes finite and within the unit circle, and lists enabled sticks in the mover
 * system, where readers look up the first one.
 */
#include "platform/movers/VirtualStick.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/movers/detail/MoverSystem.h"

namespace platform {

void VirtualStick::SetAxes(glm::vec2 axes) {
    if (!std::isfinite(axes.x) || !std::isfinite(axes.y)) {
        axes = glm::vec2(0.0f);
    }
    float length = glm::length(axes);
    // (3, 4) has length 5 and becomes (0.6, 0.8); shorter vectors pass unchanged, so a half-pushed
    // stick stays half pushed.
    axes_ = length > 1.0f ? axes / length : axes;
}

VirtualStick* VirtualStick::Active() {
    detail::MoverSystem* movers = detail::MoverSystem::Find();
    return movers && !movers->sticks.empty() ? movers->sticks.front() : nullptr;
}

void VirtualStick::OnEnable() {
    detail::MoverSystem::Get().sticks.push_back(this);
}

void VirtualStick::OnDisable() {
    axes_ = glm::vec2(0.0f);
    if (auto* movers = detail::MoverSystem::Find()) {
        std::erase(movers->sticks, this);
    }
}

REGISTER_COMPONENT(VirtualStick);

}  // namespace platform
