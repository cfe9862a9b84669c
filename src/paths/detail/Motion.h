#pragma once
// Per-frame steering shared by the path followers.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace paths::detail {

// Positions closer than this (squared metres, a distance of 0.00001 m) count
// as the same point.
constexpr float kSamePointSquared = 9.99999944e-11f;

inline bool SamePoint(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < kSamePointSquared;
}

// Steps from `current` straight toward `target` by at most `maxDistance`
// metres, landing exactly on `target` when it is closer.
inline glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 d = target - current;
    const float distance = glm::length(d);
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + d / distance * maxDistance;
}

// The rotation whose forward (+z) looks along `direction` with `up` as up;
// false when the direction is too short to say.
inline bool LookRotation(const glm::vec3& direction, const glm::vec3& up, glm::quat& out) {
    if (glm::dot(direction, direction) < 1e-12f) {
        return false;
    }
    out = glm::quatLookAtLH(glm::normalize(direction), up);
    return true;
}

// Spherical interpolation from `from` to `to` by `fraction`, clamped to 0..1.
inline glm::quat SlerpClamped(const glm::quat& from, const glm::quat& to, float fraction) {
    return glm::normalize(glm::slerp(from, to, glm::clamp(fraction, 0.0f, 1.0f)));
}

// Turns `from` toward `to` by at most `maxDegrees`.
inline glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float cosHalf = glm::min(1.0f, glm::abs(glm::dot(from, to)));
    const float angle = glm::degrees(2.0f * glm::acos(cosHalf));
    if (angle <= maxDegrees || angle == 0.0f) {
        return to;
    }
    return SlerpClamped(from, to, maxDegrees / angle);
}

// The point of a looping route that `t` names, or null when the route is
// empty or the point gone; an index set from outside past the loop starts it
// over.
inline platform::SceneObject* RoutePoint(
    const std::vector<platform::Ref<platform::SceneObject>>& route, int& t) {
    if (route.empty()) {
        return nullptr;
    }
    if (t < 0 || t >= static_cast<int>(route.size())) {
        t = 0;
    }
    return route[static_cast<size_t>(t)].Get();
}

// One frame of a looping route follower: records the direction to `goal`,
// turns toward `facing` (a direction; too short: no new facing) by
// `turnFraction`, moves toward `goal` by `distance`, and heads for the next
// point (0 after the last) once it stands on `goal`.
inline void FollowLoop(platform::SceneObject& self, const glm::vec3& goal, const glm::vec3* facing,
                       float turnFraction, float distance, size_t routeLength, int& t,
                       glm::vec3& direction, glm::quat& lookRotation) {
    const glm::vec3 toGoal = goal - self.Position();
    direction = glm::dot(toGoal, toGoal) > 0.0f ? glm::normalize(toGoal) : glm::vec3(0.0f);
    LookRotation(facing ? *facing : direction, glm::vec3(0, 1, 0), lookRotation);
    self.SetRotation(SlerpClamped(self.Rotation(), lookRotation, turnFraction));
    self.SetPosition(MoveTowards(self.Position(), goal, distance));
    if (SamePoint(self.Position(), goal)) {
        t = t + 1 < static_cast<int>(routeLength) ? t + 1 : 0;
    }
}

}  // namespace paths::detail
