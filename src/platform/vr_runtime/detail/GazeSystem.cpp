/*
 * Turns the main camera to the head pose and then decides what the gaze pointer and reticle show,
 * in that order so the ray follows the new pose. Enabled reticles and raycasters enlist themselves
 * in lists, of which only the front entries are used.
 */
#include "platform/vr_runtime/detail/GazeSystem.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/VRSettings.h"

namespace platform::detail {

GazeSystem::GazeSystem() {
    // The engine cannot take a new system while it runs a stage over them,
    // so the systems the gaze reaches at the input stage are made now.
    Pointer::Gaze();
    // Called only to reach the device system; the result is not needed.
    VRSettings::IsVRActive();
    Physics::QueriesHitTriggers();
}

void GazeSystem::Update() {
    bool vrActive = VRSettings::IsVRActive();
    ApplyHeadPose(vrActive);
    ApplyGaze(vrActive);
}

void GazeSystem::ApplyHeadPose(bool vrActive) {
    if (!vrActive) {
        // Forgetting the mode makes the next entry into VR apply the pose again, even if pose and
        // camera are unchanged.
        posedInVR_ = false;
        return;
    }
    Camera* camera = Camera::Main();
    if (!camera) {
        return;
    }
    if (posedInVR_ && posedCamera_.Get() == camera && posedPose_ == headPose) {
        return;
    }
    camera->Owner().SetLocalRotation(EulerToQuat(headPose));
    posedCamera_ = camera;
    posedPose_ = headPose;
    posedInVR_ = true;
}

void GazeSystem::ApplyGaze(bool vrActive) {
    Pointer& gaze = Pointer::Gaze();
    GazeReticle* reticle = reticles.empty() ? nullptr : reticles.front();
    if (!vrActive || !reticle) {
        // Lets go of the last target when VR mode ends or no reticle is left.
        gaze.MoveTo(nullptr);
        if (reticle) {
            reticle->Show(nullptr, 0.0f);
        }
        return;
    }
    GazePhysicsRaycaster* raycaster = raycasters.empty() ? nullptr : raycasters.front();
    gaze.SetReachesWorldObjects(raycaster != nullptr);

    SceneObject* target = gazeTarget.Get();
    // Stays 0 for an explicitly set target, since only the ray cast measures a distance.
    float distance = 0.0f;
    if (!target && raycaster) {
        if (Camera* camera = Camera::Main()) {
            RaycastHit hit{};
            if (Physics::Raycast(camera->Owner().Position(), camera->Forward(),
                                 raycaster->MaxDistance(), hit, raycaster->EventMask()) &&
                hit.collider) {
                target = &hit.collider->Owner();
                distance = hit.distance;
            }
        }
    }
    gaze.MoveTo(target);
    // Reads the pointer back after the move, so the reticle matches what is actually hovered; with
    // nothing hovered the distance drops to 0.
    reticle->Show(gaze.Hovered(), gaze.Hovered() ? distance : 0.0f);
}

}  // namespace platform::detail
