#pragma once
// The viewer's input in VR mode (a device other than "" loaded and the
// runtime enabled, VRSettings::IsVRActive()): the head pose and the gaze.
//
// At every input stage in VR mode:
//  - the head pose turns the main camera (Camera::Main()): its local
//    rotation becomes the pose whenever the pose, the main camera or the
//    mode changed since the last time, so scripts may still turn the camera
//    in between (shakes) and see it taken back by the next head movement;
//  - the gaze pointer (Pointer::Gaze()) rests on the gaze target when one
//    is set (the runner's way to look at interface objects, which no ray
//    finds headless), else on the object of the nearest collider that a ray
//    from the main camera along its view meets, if a GazePhysicsRaycaster is
//    enabled; nothing at all unless a GazeReticle is enabled.
// Outside VR mode the gaze pointer rests on nothing and the head pose waits.
#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"

namespace platform {

class VRInput {
  public:
    // The head's pitch (positive looks down), yaw (positive turns right) and
    // roll, degrees. Lasts until the next call, for the engine's life.
    static void SetHeadPose(const glm::vec3& pitchYawRoll);
    static glm::vec3 HeadPose();

    // Rests the gaze on `target` until the next call (null: hand the gaze
    // back to the ray cast). A destroyed target counts as none.
    static void SetGazeTarget(SceneObject* target);
    static SceneObject* GazeTarget();

    // Applies the head pose and the gaze now, as the input stage does.
    static void Update();

    // The viewer's button: presses and releases the gaze pointer over what
    // it rests on (which is nothing outside VR mode).
    static void PressButton();
    static void ReleaseButton();
};

}  // namespace platform
