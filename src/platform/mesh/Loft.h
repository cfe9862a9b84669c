#pragma once
// A lofted shape: rings swept along a spine of points, for bodies, necks,
// tails, trunks and rails. Each point has two radii, across (along the ring's
// side axis) and up (along its up axis), so cross sections may be ellipses.
// Rings stand square to the spine; their frames are carried along it without
// twisting, starting with "up" as close to +y as the spine allows, so a body
// along z is as wide as `across` and as tall as `up`.
//
// An end with radii above zero is closed by a flat cap; an end whose radii
// are zero is a point (a snout, the tip of a tail). The result is closed and
// its normals point outward.
#include <glm/glm.hpp>
#include <vector>

#include "platform/mesh/Mesh.h"

namespace platform {

class Loft {
  public:
    struct Point {
        glm::vec3 position{0.0f};  // metres
        float across = 0.0f;       // radius along the ring's side axis, metres
        float up = 0.0f;           // radius along the ring's up axis, metres
    };

    // `spine` needs two points at least, no two in one place; `sides` >= 3.
    // With `capEnds` false the ends stay open (a tube whose ends meet, such as a closed circuit).
    static Mesh Build(const std::vector<Point>& spine, int sides, bool capEnds = true);
};

}  // namespace platform
