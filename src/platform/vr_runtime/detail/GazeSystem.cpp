/*
 * Turns the stored head pose, stick push and button time into the main camera's rotation and the
 * gaze pointer's target. Update runs the steps in a fixed order because each feeds the next: the
 * turn sets the yaw offset, the pose writes it to the camera, and the gaze looks out from the
 * camera so turned. The button handler only notes when a hold began; the hold is timed in the turn
 * step, so it recenters only while VR is active.
 */
#include "platform/vr_runtime/detail/GazeSystem.h"

#include <cmath>

#include "platform/core/PreferenceStore.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/PointerEvents.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

namespace platform::detail {

GazeSystem::GazeSystem() {
    // The engine cannot take a new system while it runs a stage over them,
    // so the systems the gaze reaches at the input stage are made now.
    Pointer::Gaze();
    VRSettings::IsVRActive();
    Physics::QueriesHitTriggers();
}

namespace {

// Whether an enabled pointer-enter or click handler sits on `o` or above it.
bool TakesGaze(SceneObject* o) {
    // A disabled handler does not end the search, which goes on up through the parents; a null `o`
    // gives false.
    for (; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if ((dynamic_cast<PointerEnterHandler*>(c) || dynamic_cast<PointerClickHandler*>(c)) &&
                c->IsActiveAndEnabled()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void GazeSystem::Update() {
    bool vrActive = VRSettings::IsVRActive();
    if (vrActive) {
        ApplyTurn();
    } else {
        // With no earlier time, the first smooth step back in VR mode only notes the time, so the
        // time spent outside is not turned in one jump.
        lastTurnTime_ = -1.0;
    }
    ApplyHeadPose(vrActive);
    ApplyGaze(vrActive);
}

void GazeSystem::Recenter() {
    // With the head at 40 and stick turns of 30, the offset becomes 30 - 40 = -10 and the view's
    // yaw 40 - 10 = 30: the turns alone remain.
    recenterYaw_ = headPose.y;
    if (Trace::Enabled()) {
        Trace::Emit("vr.recenter", {{"yaw", headPose.y}});
    }
}

void GazeSystem::ButtonDown(bool down) {
    // A second press without a release keeps the first time, so it cannot restart the hold.
    if (down && buttonDownAt_ < 0.0) {
        buttonDownAt_ = Engine::Current().GetTime().unscaledTime;
        holdRecentered_ = false;
    } else if (!down) {
        buttonDownAt_ = -1.0;
    }
}

void GazeSystem::ApplyTurn() {
    const double now = Engine::Current().GetTime().unscaledTime;
    // The small tolerance accepts a hold that rounding leaves just short of the limit; the flag
    // allows one recenter per hold.
    if (buttonDownAt_ >= 0.0 && !holdRecentered_ &&
        now - buttonDownAt_ >= VRInput::kRecenterHoldSeconds - 1e-9) {
        holdRecentered_ = true;
        Recenter();
    }
    const bool snap = PreferenceStore::Current().GetInt("PrefSnapTurn", 1) != 0;
    if (snap) {
        const bool pushed = std::abs(turnAxis) >= 0.5f;
        // Pushes of 0.3, 0.6 and 0.9 turn once, at 0.6; the push must be seen below 0.5 before the
        // next turn.
        if (pushed && !pushed_) {
            turnYaw_ += turnAxis > 0.0f ? VRInput::kSnapDegrees : -VRInput::kSnapDegrees;
            if (Trace::Enabled()) {
                Trace::Emit("vr.turn", {{"yaw", YawOffset()}});
            }
        }
        pushed_ = pushed;
        lastTurnTime_ = now;
        return;
    }
    // A stick already pushed when snap turning is switched on thus turns the view at once.
    pushed_ = false;
    if (lastTurnTime_ >= 0.0 && turnAxis != 0.0f) {
        // A push of 0.5 over 0.02 s adds 0.5 * 90 * 0.02 = 0.9 degrees; a second update at the
        // same time adds nothing.
        turnYaw_ +=
            turnAxis * VRInput::kSmoothDegreesPerSecond * static_cast<float>(now - lastTurnTime_);
    }
    lastTurnTime_ = now;
}

void GazeSystem::ApplyHeadPose(bool vrActive) {
    if (!vrActive) {
        // Forces a write on the return to VR mode, even if pose and camera are unchanged.
        posedInVR_ = false;
        return;
    }
    Camera* camera = Camera::Main();
    if (!camera) {
        return;
    }
    const glm::vec3 pose(headPose.x, headPose.y + YawOffset(), headPose.z);
    if (posedInVR_ && posedCamera_.Get() == camera && posedPose_ == pose) {
        return;
    }
    camera->Owner().SetLocalRotation(EulerToQuat(pose));
    posedCamera_ = camera;
    posedPose_ = pose;
    posedInVR_ = true;
}

void GazeSystem::ApplyGaze(bool vrActive) {
    Pointer& gaze = Pointer::Gaze();
    GazeReticle* reticle = reticles.empty() ? nullptr : reticles.front();
    if (!vrActive || !reticle) {
        gaze.MoveTo(nullptr);
        if (reticle) {
            reticle->Show(nullptr, 0.0f);
        }
        return;
    }
    GazePhysicsRaycaster* raycaster = raycasters.empty() ? nullptr : raycasters.front();
    gaze.SetReachesWorldObjects(raycaster != nullptr);

    SceneObject* target = gazeTarget.Get();
    float distance = 0.0f;
    if (target) {
        if (Camera* camera = Camera::Main()) {
            // An interface target is a flat control: the hit point is where
            // the view's centre line meets its plane.
            const glm::vec3 normal = target->Forward();
            const glm::vec3 eye = camera->Owner().Position();
            const float along = glm::dot(camera->Forward(), normal);
            // A view nearly parallel to the plane would divide by almost zero, so the distance
            // stays 0. Otherwise a plane 2 m ahead, seen at 60 degrees to its normal, gives 2 /
            // 0.5 = 4 m; a plane behind the eye gives 0.
            if (std::abs(along) > 1e-4f) {
                const float d = glm::dot(target->Position() - eye, normal) / along;
                distance = d > 0.0f ? d : 0.0f;
            }
        }
    } else if (raycaster) {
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
    // The reticle's ring promises a dwell: it shows only over something
    // that takes the gaze; elsewhere the dot sits at the hit's depth.
    SceneObject* hovered = gaze.Hovered();
    reticle->Show(TakesGaze(hovered) ? hovered : nullptr, hovered ? distance : 0.0f);
}

}  // namespace platform::detail
