/*
 * Moves the player along the head's horizontal direction while the head's pitch lies inside a
 * band. Init collects the camera and the walking canvas once and then sets `_isInit`; until then
 * OnUpdate does nothing. Each later update reads the head's pose, steps the player and turns the
 * canvas to the head's yaw.
 */
#include "vr/VR_Move.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "vr/VR_WalkCanvas.h"

using namespace platform;

namespace Quillon::VR {

REGISTER_COMPONENT_AS(VR_Move, "VR_Move", field("MoveSpeed", &VR_Move::MoveSpeed),
                      field("_minAngle", &VR_Move::_minAngle),
                      field("_maxAngle", &VR_Move::_maxAngle), routine("Init", &VR_Move::Init));

namespace {
constexpr float kSlowestPace = 0.3f;
}  // namespace

void VR_Move::OnStart() {
    StartRoutine(Init());
}

Routine VR_Move::Init() {
    co_await EndOfFrame();
    _orgPos = Owner().Position();
    if (SceneObject* head = SceneObject::FindWithTag("MainCamera")) {
        camera_ = head->GetComponent<Camera>();
    }
    if (auto* canvas = SceneObject::FindFirstOfType<VR_WalkCanvas>(true)) {
        walkCanvas_ = &canvas->Owner();
    }
    _midAngle = _minAngle + (_maxAngle - _minAngle) * 0.5f;
    _isInit = true;
}

void VR_Move::OnUpdate() {
    if (!_isInit) {
        return;
    }
    Camera* camera = camera_.Get();
    if (!camera) {
        return;
    }
    SceneObject& head = camera->Owner();
    _headDirection = head.Forward();
    _headRotation = head.LocalRotation();
    const glm::vec3 local = QuatToEuler(_headRotation);
    _x_headRotation = local.x;
    const float pitch = local.x;
    if (pitch > _minAngle && pitch < _maxAngle) {
        // With the default band the middle is 14: pitch 14 gives pace 1, pitch 10 gives 1 - 4/8 =
        // 0.5, and close to either edge about 0.25 is raised to 0.3.
        const float pace = 1.0f - std::abs(pitch - _midAngle) / _minAngle;
        _speed = std::clamp(pace, kSlowestPace, 1.0f);
        glm::vec3 step = _headDirection;
        // Keeps the player level.
        step.y = 0.0f;
        Owner().SetPosition(Owner().Position() + step * Time::Delta() * _speed * MoveSpeed);
    }
    if (SceneObject* canvas = walkCanvas_.Get()) {
        canvas->SetLocalRotation(EulerToQuat({0.0f, local.y, 0.0f}));
    }
}

}  // namespace Quillon::VR
