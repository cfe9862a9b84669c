#pragma once
// World-space shapes and the exact tests between them: overlap with a
// contact (normal, depth, point), ray casts, containment. Spheres are
// capsules whose two ends coincide, so three kinds of pair remain:
// segment/segment, box/segment and box/box (separating axes).
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/ColliderShape.h"

namespace platform::detail {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

// A shape placed in the world.
struct Shape {
    enum class Kind : uint8_t { Box, Capsule };
    Kind kind = Kind::Capsule;
    glm::vec3 center{0.0f};
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes
    glm::vec3 half{0.0f};                                   // box: half extents along axis[i]
    glm::vec3 a{0.0f};                                      // capsule: segment ends
    glm::vec3 b{0.0f};
    float radius = 0.0f;  // capsule
    Aabb bounds;
};

// How two overlapping shapes meet, seen from the first one.
struct Contact {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // moving the first shape by normal * depth parts them
    float depth = 0.0f;                  // metres
    glm::vec3 point{0.0f};               // a point where they touch
};

// Places `local` in the world with the object's local-to-world matrix. Scale
// stretches boxes per axis; a sphere takes the largest scale, a capsule its
// length axis's scale for the height and the largest other one for the radius.
Shape PlaceShape(const ColliderShape& local, const glm::mat4& localToWorld);
// A sphere of `radius` metres at `center` (world).
Shape SphereShape(const glm::vec3& center, float radius);

// True when the shapes overlap (touching is not overlapping); fills `contact`
// when it is given.
bool Intersect(const Shape& s, const Shape& t, Contact* contact);
// True when `p` lies inside or on the shape.
bool Contains(const Shape& s, const glm::vec3& p);
// The point of the shape nearest to `p` (p itself when inside).
glm::vec3 ClosestPoint(const Shape& s, const glm::vec3& p);
// First hit of the ray origin + t * dir (dir of unit length) with 0 <= t <=
// maxDistance. A ray that starts inside the shape does not hit it.
bool RayCast(const Shape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             float& distance, glm::vec3& normal);

}  // namespace platform::detail
