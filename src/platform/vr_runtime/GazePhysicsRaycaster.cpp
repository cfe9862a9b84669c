/*
 * Keeps the component in the gaze system's raycaster list while it is enabled, and registers its
 * reach and layer mask as scene fields. GazeSystem::ApplyGaze reads both from the front entry of
 * that list.
 */
#include "platform/vr_runtime/GazePhysicsRaycaster.h"

#include "platform/core/Registry.h"
#include "platform/vr_runtime/detail/GazeSystem.h"

namespace platform {

void GazePhysicsRaycaster::OnEnable() {
    VRRuntimeComponent::OnEnable();
    detail::GazeSystem::Add(detail::GazeSystem::Get().raycasters, this);
}

void GazePhysicsRaycaster::OnDisable() {
    VRRuntimeComponent::OnDisable();
    // The lookup may give null, in which case there is no list to leave.
    if (detail::GazeSystem* system = detail::GazeSystem::Find()) {
        detail::GazeSystem::Remove(system->raycasters, this);
    }
}

template <>
struct detail::VRFields<GazePhysicsRaycaster> {
    static constexpr auto maxDistance = &GazePhysicsRaycaster::maxDistance_;
    static constexpr auto eventMask = &GazePhysicsRaycaster::eventMask_;
};

using GazeRaycasterFields = detail::VRFields<GazePhysicsRaycaster>;
REGISTER_COMPONENT(GazePhysicsRaycaster, field("maxDistance", GazeRaycasterFields::maxDistance),
                   field("eventMask", GazeRaycasterFields::eventMask));

}  // namespace platform
