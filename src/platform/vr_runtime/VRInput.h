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
//
// The view's yaw is the head's yaw less the yaw at the last recenter, plus
// the turns of the stick's sideways push: snap turns of kSnapDegrees each
// time the push passes half way (the preference "PrefSnapTurn", 1 by
// default), else a smooth turn of kSmoothDegreesPerSecond at a full push.
// Holding the viewer's button kRecenterHoldSeconds (unscaled) recenters; its
// release then clicks nothing.
// The reticle's distance is that of the gaze's hit point: the ray's, or for a
// gaze target, where the view's centre line meets the target's plane, so
// that both eyes see the dot on the same point of a near board.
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

    static constexpr float kSnapDegrees = 30.0f;
    static constexpr float kSmoothDegreesPerSecond = 90.0f;
    static constexpr double kRecenterHoldSeconds = 2.0;

    // Makes the head's present direction the forward one (yaw only; the
    // stick's turns are kept). Traced as `vr.recenter` {yaw}.
    static void Recenter();
    // The stick's sideways push, -1 (left) to 1 (right); lasts until the next
    // call. Read at each input stage in VR mode (see above).
    static void SetTurnAxis(float x);
    // Degrees the view is turned from the head's own yaw (recenter and turns).
    static float ViewYawOffset();
};

}  // namespace platform
