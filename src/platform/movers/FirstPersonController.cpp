/*
 * Turns look input into yaw on the object and pitch on a separate pivot, and walking input into
 * motion over the ground. Being enabled puts the controller in the mover system's list and being
 * disabled takes it out. Step adds script and stick input into one wish, then hands the velocity
 * to an enabled CharacterController or moves the object itself.
 */
#include "platform/movers/FirstPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/movers/CharacterController.h"
#include "platform/movers/VirtualStick.h"
#include "platform/movers/detail/MoverSystem.h"

namespace platform {
namespace {

glm::vec3 Flat(const glm::vec3& v) {
    glm::vec3 flat(v.x, 0.0f, v.z);
    float length = glm::length(flat);
    // Input with no horizontal part gives zero rather than a division by zero.
    return length > 1e-6f ? flat / length : glm::vec3(0.0f);
}

}  // namespace

void FirstPersonController::Look(glm::vec2 degrees) {
    Owner().Rotate(glm::vec3(0.0f, degrees.x, 0.0f), Space::World);
    if (SceneObject* pivot = lookPivot.Get()) {
        float limit = std::abs(maxPitch);
        // Looking up lowers pitch_: from 0, degrees.y = 10 gives -10.
        pitch_ = std::clamp(pitch_ - degrees.y, -limit, limit);
        pivot->SetLocalRotation(EulerToQuat(glm::vec3(pitch_, 0.0f, 0.0f)));
    }
}

void FirstPersonController::Step(float dt) {
    SceneObject& o = Owner();
    glm::vec3 wish = inputDirection;
    if (useStick) {
        if (VirtualStick* stick = VirtualStick::Active()) {
            glm::vec2 axes = stick->Axes();
            wish += Flat(o.Right()) * axes.x + Flat(o.Forward()) * axes.y;
        }
    }
    // Capping the sum keeps stick and script input together from exceeding maxForwardSpeed, while
    // a half-tilted stick still walks at half pace.
    float pace = std::min(glm::length(wish), 1.0f);
    glm::vec3 velocity = Flat(wish) * (pace * maxForwardSpeed);
    auto* body = o.GetComponent<CharacterController>();
    if (body && body->IsActiveAndEnabled()) {
        body->SimpleMove(velocity);
        // The velocity the body achieved, so walking into a wall doesn't report the requested
        // speed.
        velocity_ = body->Velocity();
        return;
    }
    if (velocity != glm::vec3(0.0f) && dt > 0.0f) {
        o.SetPosition(o.Position() + velocity * dt);
    }
    velocity_ = dt > 0.0f ? velocity : glm::vec3(0.0f);
}

void FirstPersonController::OnEnable() {
    if (SceneObject* pivot = lookPivot.Get()) {
        float x = pivot->LocalEulerAngles().x;
        // Brings the angle into the signed range Look clamps: 350 becomes -10, where unconverted
        // it would jump to maxPitch at the first Look.
        pitch_ = x > 180.0f ? x - 360.0f : x;
    }
    detail::MoverSystem::Get().controllers.push_back(this);
}

void FirstPersonController::OnDisable() {
    velocity_ = glm::vec3(0.0f);
    if (auto* movers = detail::MoverSystem::Find()) {
        std::erase(movers->controllers, this);
    }
}

REGISTER_COMPONENT(FirstPersonController,
                   field("inputDirection", &FirstPersonController::inputDirection),
                   field("maxForwardSpeed", &FirstPersonController::maxForwardSpeed),
                   field("useStick", &FirstPersonController::useStick),
                   field("lookPivot", &FirstPersonController::lookPivot),
                   field("maxPitch", &FirstPersonController::maxPitch));

}  // namespace platform
