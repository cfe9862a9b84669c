#pragma once
// A collider's shape in its object's local space, before the object's
// transform (position, rotation and scale) places it in the world.
#include <glm/glm.hpp>

#include "platform/core/EnumNames.h"

namespace platform {

// The local axis a capsule's length runs along.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};  // metres, local space
    glm::vec3 size{1.0f};    // box: full edge lengths, metres
    float radius = 0.5f;     // sphere and capsule, metres
    float height = 2.0f;     // capsule: end to end, caps included, metres
    CapsuleDirection direction = CapsuleDirection::Y;

    bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform

DP_ENUM_NAMES(platform::CapsuleDirection, X, Y, Z)
