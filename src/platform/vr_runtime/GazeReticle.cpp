/*
 * Keeps the reticle in the gaze system's list while it is enabled and stores what the gaze pointer
 * last reported.
 */
#include "platform/vr_runtime/GazeReticle.h"

#include "platform/core/Registry.h"
#include "platform/vr_runtime/detail/GazeSystem.h"

namespace platform {

void GazeReticle::Show(SceneObject* target, float distance) {
    target_ = target;
    distance_ = distance;
}

void GazeReticle::OnEnable() {
    VRRuntimeComponent::OnEnable();
    detail::GazeSystem::Add(detail::GazeSystem::Get().reticles, this);
}

void GazeReticle::OnDisable() {
    VRRuntimeComponent::OnDisable();
    if (detail::GazeSystem* system = detail::GazeSystem::Find()) {
        detail::GazeSystem::Remove(system->reticles, this);
    }
    // Clears the last report, so a disabled reticle names no target and no distance.
    Show(nullptr, 0.0f);
}

REGISTER_COMPONENT(GazeReticle);

}  // namespace platform
