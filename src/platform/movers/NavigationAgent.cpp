/*
 * Walks an object in a straight line over x and z towards a destination, keeping its height and
 * turning it to face the way. SetDestination and ResetPath only record the goal; Step does the
 * moving, and refreshes remainingDistance. Arrival doesn't clear the goal, so an object displaced
 * afterwards walks back until ResetPath is called.
 */
#include "platform/movers/NavigationAgent.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/movers/detail/MoverSystem.h"

namespace platform {
namespace {

float GroundDistance(const glm::vec3& from, const glm::vec3& to) {
    return glm::length(glm::vec2(to.x - from.x, to.z - from.z));
}

}  // namespace

bool NavigationAgent::SetDestination(const glm::vec3& target) {
    destination_ = target;
    hasDestination_ = true;
    remainingDistance = GroundDistance(Owner().Position(), target);
    return true;
}

void NavigationAgent::ResetPath() {
    hasDestination_ = false;
    remainingDistance = 0.0f;
}

void NavigationAgent::Step(float dt) {
    if (!hasDestination_) {
        remainingDistance = 0.0f;
        return;
    }
    SceneObject& o = Owner();
    glm::vec3 position = o.Position();
    glm::vec2 way(destination_.x - position.x, destination_.z - position.z);
    float distance = glm::length(way);
    // Distance still to walk before the stopping circle: 5 m away with stoppingDistance 1 leaves
    // 4.
    float left = distance - std::max(stoppingDistance, 0.0f);
    if (isStopped || left <= 0.0f || dt <= 0.0f) {
        remainingDistance = distance;
        return;
    }
    // left > 0 means distance is above zero here, so the division is defined.
    glm::vec2 dir = way / distance;
    float stride = speed * dt;
    // With distance 5 and left 4, a stride of 4 or more ends 1 m short of the destination, and
    // remainingDistance becomes 1, not 0.
    if (stride >= left) {
        // Land exactly on the stopping point rather than a rounding short of it.
        glm::vec2 stop = glm::vec2(destination_.x, destination_.z) - dir * (distance - left);
        position.x = stop.x;
        position.z = stop.y;
        remainingDistance = distance - left;
    } else {
        position.x += dir.x * stride;
        position.z += dir.y * stride;
        remainingDistance = distance - stride;
    }
    o.SetPosition(position);

    // Turn toward the way, upright, by at most angularSpeed * dt.
    glm::vec3 forward = o.Forward();
    float current = std::atan2(forward.x, forward.z);
    float wanted = std::atan2(dir.x, dir.y);
    // Wraps the difference to half a turn either way, so the object takes the short way round:
    // from -170 to 170 degrees is -20, not 340.
    float turn = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    float most = glm::radians(std::max(angularSpeed, 0.0f)) * dt;
    turn = std::clamp(turn, -most, most);
    // Built from yaw alone, this replaces the whole rotation, so any pitch or roll the object had
    // is dropped.
    o.SetRotation(glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void NavigationAgent::OnEnable() {
    detail::MoverSystem::Get().agents.push_back(this);
}

void NavigationAgent::OnDisable() {
    if (auto* movers = detail::MoverSystem::Find()) {
        std::erase(movers->agents, this);
    }
}

REGISTER_COMPONENT(NavigationAgent, field("speed", &NavigationAgent::speed),
                   field("angularSpeed", &NavigationAgent::angularSpeed),
                   field("stoppingDistance", &NavigationAgent::stoppingDistance),
                   field("isStopped", &NavigationAgent::isStopped));

}  // namespace platform
