// The board's place is kept as it was at the start and the fold is a turn
// of that place about the eye, so an unfolded board is exactly where the
// scene put it and a board that never folds is never written. The look-down
// has two thresholds: a board brought back by looking down stays while the
// gaze is on it (its buttons lie between them) and folds once the rider
// looks up at the ride again.
#include "rides/RideBoardFold.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

REGISTER_SCRIPT(RideBoardFold, field("ride", &RideBoardFold::ride),
                field("eye", &RideBoardFold::eye), field("foldAngle", &RideBoardFold::foldAngle),
                field("showPitch", &RideBoardFold::showPitch),
                field("foldPitch", &RideBoardFold::foldPitch),
                field("foldTime", &RideBoardFold::foldTime),
                field("vrScale", &RideBoardFold::vrScale));

void RideBoardFold::OnStart() {
    restPosition_ = Owner().LocalPosition();
    restRotation_ = Owner().LocalRotation();
    restScale_ = Owner().LocalScale();
    if (!ride) {
        ride = SceneObject::FindFirstOfType<RideControll>();
    }
    if (eye) {
        const SceneObject* parent = Owner().Parent();
        pivot_ = parent ? parent->InverseTransformPoint(eye->Position()) : eye->Position();
    }
    for (Collider* c : Owner().GetComponentsInChildren<Collider>(true)) {
        buttons_.emplace_back(c);
    }
}

float RideBoardFold::EyePitch() const {
    const SceneObject* parent = Owner().Parent();
    const glm::quat seat = parent ? parent->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 forward = glm::inverse(seat) * eye->Forward();
    return glm::degrees(std::asin(std::clamp(-forward.y, -1.0f, 1.0f)));
}

void RideBoardFold::OnUpdate() {
    const bool vr = VRSettings::IsVRActive();
    const glm::vec3 scale = vr ? restScale_ * vrScale : restScale_;
    if (Owner().LocalScale() != scale) {
        Owner().SetLocalScale(scale);
    }
    const bool riding = ride && ride->Running() && vr;
    if (!riding || !eye) {
        lookedDown_ = false;
    } else {
        const float pitch = EyePitch();
        if (pitch >= showPitch) {
            lookedDown_ = true;
        } else if (pitch < foldPitch) {
            lookedDown_ = false;
        }
    }
    const float target = riding && !lookedDown_ ? 1.0f : 0.0f;
    if (fold_ == target) {
        return;
    }
    const float step = foldTime > 0.0f ? Time::Delta() / foldTime : 1.0f;
    fold_ = target > fold_ ? std::min(target, fold_ + step) : std::max(target, fold_ - step);
    Place();
    const bool takesGaze = fold_ < 0.5f;
    for (const Ref<Collider>& c : buttons_) {
        if (c) {
            c->SetEnabled(takesGaze);
        }
    }
}

void RideBoardFold::Place() {
    const float eased = fold_ * fold_ * (3.0f - 2.0f * fold_);
    // A positive turn about the seat's right axis tips the board forward and down.
    const glm::quat turn =
        glm::angleAxis(glm::radians(foldAngle * eased), glm::vec3(1.0f, 0.0f, 0.0f));
    Owner().SetLocalPosition(pivot_ + turn * (restPosition_ - pivot_));
    Owner().SetLocalRotation(turn * restRotation_);
}
