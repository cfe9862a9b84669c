/*
 * Turns the head's direction into input for the first-person motor. The gaze switch's notification
 * sets CanMove, Init looks up the motor at the end of a frame, and OnUpdate then writes direction
 * and speed to it each frame, provided a main camera exists.
 */
#include "vr/VRMoveNew.h"

#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "vr/MoveSwitch.h"

using namespace platform;

REGISTER_SCRIPT(VRMoveNew, field("CanMove", &VRMoveNew::CanMove),
                field("DefaultMoveSpeed", &VRMoveNew::DefaultMoveSpeed),
                routine("Init", &VRMoveNew::Init));

namespace {
// The head tilted this far down (camera quaternion x) walks at a crawl.
constexpr float kSteepDown = 0.3f;
constexpr float kCrawlSpeed = 0.1f;
}  // namespace

void VRMoveNew::OnEnable() {
    MoveSwitch::OnMoveSwitch.Subscribe(this, [this](bool isMoving) { CanMove = isMoving; });
}

void VRMoveNew::OnDisable() {
    MoveSwitch::OnMoveSwitch.UnsubscribeAll(this);
}

void VRMoveNew::OnStart() {
    StartRoutine(Init());
}

Routine VRMoveNew::Init() {
    co_await EndOfFrame();
    motor_ = GetComponent<FirstPersonController>();
    isInitialized = true;
}

void VRMoveNew::OnUpdate() {
    Camera* camera = Camera::Main();
    if (!camera) {
        return;
    }
    const glm::quat rotation = camera->Owner().Rotation();
    // Recorded even before Init has finished, unlike the direction below.
    xRotation = rotation.x;
    if (!isInitialized) {
        return;
    }
    direction = camera->Forward();
    FirstPersonController* motor = motor_.Get();
    if (!motor) {
        return;
    }
    if (CanMove) {
        motor->inputDirection = Owner().Rotation() * direction;
        // An x of 0.35 gives 0.1, while 0.2 or exactly 0.3 gives DefaultMoveSpeed.
        motor->maxForwardSpeed = xRotation > kSteepDown ? kCrawlSpeed : DefaultMoveSpeed;
    } else {
        // The motor's field keeps its last value, so stopping has to clear it.
        motor->inputDirection = glm::vec3(0.0f);
    }
}
