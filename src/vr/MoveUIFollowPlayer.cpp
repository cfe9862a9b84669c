/*
 * Copies the main camera's rotation onto the panel each frame, without roll and without the axes
 * that the flags or the tilt threshold exclude.
 */
#include "vr/MoveUIFollowPlayer.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"

using namespace platform;

REGISTER_SCRIPT(MoveUIFollowPlayer, field("followX", &MoveUIFollowPlayer::followX),
                field("maxX", &MoveUIFollowPlayer::maxX),
                field("followY", &MoveUIFollowPlayer::followY),
                field("camRotation", &MoveUIFollowPlayer::camRotation));

void MoveUIFollowPlayer::OnUpdate() {
    Camera* camera = Camera::Main();
    if (!camera) {
        return;
    }
    const glm::quat rotation = camera->Owner().Rotation();
    glm::vec3 angles = QuatToEuler(rotation);
    angles.z = 0.0f;
    // The threshold applies to the raw quaternion component, not to degrees: with maxX 0.2, an x
    // of 0.15 keeps the panel level.
    if (!followX || rotation.x < maxX) {
        angles.x = 0.0f;
    }
    if (!followY) {
        angles.y = 0.0f;
    }
    Owner().SetEulerAngles(angles);
    camRotation = angles;
}
