#pragma once
// Surfaces of revolution about the y axis, from a profile that runs from the
// bottom of the shape to its top with the outside on its right (seen with r
// to the right and y up). Two neighbouring profile points at the same place
// make a hard edge (their normals differ); a point with r == 0 is a pole.
#include <vector>

#include "platform/mesh/Mesh.h"

namespace platform::detail {

struct LathePoint {
    float r;   // distance from the axis, metres
    float y;   // height, metres
    float nr;  // the normal's outward part
    float ny;  // the normal's upward part
    float v;   // texture coordinate along the profile
};

// `segments` (>= 3) around the axis; a seam of duplicated vertices carries u = 1.
Mesh Lathe(const std::vector<LathePoint>& profile, int segments);

}  // namespace platform::detail
