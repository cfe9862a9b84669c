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
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/UIRect.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

REGISTER_SCRIPT(RideBoardFold, field("ride", &RideBoardFold::ride),
                field("eye", &RideBoardFold::eye), field("foldAngle", &RideBoardFold::foldAngle),
                field("showPitch", &RideBoardFold::showPitch),
                field("foldPitch", &RideBoardFold::foldPitch),
                field("foldTime", &RideBoardFold::foldTime),
                field("vrScale", &RideBoardFold::vrScale),
                field("miniScale", &RideBoardFold::miniScale),
                field("miniMargin", &RideBoardFold::miniMargin),
                field("showSeconds", &RideBoardFold::showSeconds));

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
    if (!vr) {
        const bool riding = ride && ride->Running();
        const double now = Time::UnscaledSecondsPrecise();
        if (!riding) {
            shownUntil_ = -1.0;
        }
        const bool folded = riding && now >= shownUntil_;
        if (StepFold(folded ? 1.0f : 0.0f) || fold_ > 0.0f) {
            // The view may turn (a drag looks around): the small board follows it.
            PlaceMini();
        }
        return;
    }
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
    if (StepFold(riding && !lookedDown_ ? 1.0f : 0.0f)) {
        Place();
    }
}

bool RideBoardFold::StepFold(float target) {
    if (fold_ == target) {
        return false;
    }
    const float step = foldTime > 0.0f ? Time::Delta() / foldTime : 1.0f;
    fold_ = target > fold_ ? std::min(target, fold_ + step) : std::max(target, fold_ - step);
    const bool takesPointer = fold_ < 0.5f;
    for (const Ref<Collider>& c : buttons_) {
        if (c) {
            c->SetEnabled(takesPointer);
        }
    }
    return true;
}

void RideBoardFold::OnPointerClick(const PointerEventData&) {
    if (!VRSettings::IsVRActive() && fold_ > 0.0f) {
        shownUntil_ = Time::UnscaledSecondsPrecise() + showSeconds;
    }
}

void RideBoardFold::PlaceMini() {
    Camera* camera = Camera::Main();
    if (!camera || fold_ <= 0.0f) {
        Owner().SetLocalPosition(restPosition_);
        Owner().SetLocalRotation(restRotation_);
        Owner().SetLocalScale(restScale_);
        return;
    }
    SceneObject* parent = Owner().Parent();
    const glm::vec3 eye = camera->Owner().Position();
    const glm::vec3 restWorld = parent ? parent->TransformPoint(restPosition_) : restPosition_;
    // The same distance as the board's own place, so it stays in front of the cart.
    const float distance = std::max(0.2f, glm::length(restWorld - eye));
    const float halfHeight = std::tan(glm::radians(camera->fieldOfView * 0.5f)) * distance;
    const float aspect = Screen::Height() > 0 ? static_cast<float>(Screen::Width()) /
                                                    static_cast<float>(Screen::Height())
                                              : 16.0f / 9.0f;
    const float halfWidth = halfHeight * aspect;
    glm::vec2 size(0.0f);
    if (auto* rect = Owner().GetComponent<UIRect>()) {
        // The board's size at rest (its own scale changes as it shrinks).
        const glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        const glm::vec3 lossy = parentScale * restScale_;
        size = rect->Size() * glm::vec2(std::abs(lossy.x), std::abs(lossy.y)) * miniScale;
    }
    const float margin = miniMargin * 2.0f * halfHeight;
    const glm::quat look = camera->Owner().Rotation();
    const glm::vec3 offset(halfWidth - margin - size.x * 0.5f, -halfHeight + margin + size.y * 0.5f,
                           distance);
    const glm::vec3 miniWorld = eye + look * offset;
    const glm::quat parentRotation = parent ? parent->Rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 miniLocal = parent ? parent->InverseTransformPoint(miniWorld) : miniWorld;
    const glm::quat miniRotation = glm::inverse(parentRotation) * look;
    const float eased = fold_ * fold_ * (3.0f - 2.0f * fold_);
    Owner().SetLocalPosition(glm::mix(restPosition_, miniLocal, eased));
    Owner().SetLocalRotation(glm::slerp(restRotation_, miniRotation, eased));
    Owner().SetLocalScale(restScale_ * glm::mix(1.0f, miniScale, eased));
}

void RideBoardFold::Place() {
    const float eased = fold_ * fold_ * (3.0f - 2.0f * fold_);
    // A positive turn about the seat's right axis tips the board forward and down.
    const glm::quat turn =
        glm::angleAxis(glm::radians(foldAngle * eased), glm::vec3(1.0f, 0.0f, 0.0f));
    Owner().SetLocalPosition(pivot_ + turn * (restPosition_ - pivot_));
    Owner().SetLocalRotation(turn * restRotation_);
}
