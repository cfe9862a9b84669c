#pragma once
// The built-in shapes a scene names in MeshRenderer.mesh, sized as a scene
// author expects, centred on the origin, white, with smooth normals except at
// hard edges:
//   "Cube"      1 x 1 x 1
//   "Sphere"    diameter 1
//   "Capsule"   diameter 1, 2 tall along y (two half spheres on a cylinder)
//   "Cylinder"  diameter 1, 2 tall along y, flat ends
//   "Cone"      base diameter 1 at y = -0.5, tip at y = 0.5
//   "Plane"     10 x 10 in x and z, facing +y, 10 x 10 squares
//   "Quad"      1 x 1 in x and y, facing -z (towards a camera that looks along +z)
// The solids are closed and their normals point outward; the two flat ones
// are seen from their front only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mesh/Mesh.h"

namespace platform {

class Primitives {
  public:
    // Round shapes take the number of `segments` around their axis (3 or
    // more; a sphere gets half as many rings), 24 unless told.
    static constexpr int kSegments = 24;
    static Mesh Cube();
    static Mesh Sphere(int segments = kSegments);
    static Mesh Capsule(int segments = kSegments);
    static Mesh Cylinder(int segments = kSegments);
    static Mesh Cone(int segments = kSegments);
    static Mesh Plane();
    static Mesh Quad();

    // The primitive called `name` (exact, as listed above) into `out`, round
    // ones with `segments`; false when there is none.
    static bool Make(std::string_view name, Mesh& out, int segments = kSegments);
    // True for the shapes that take a number of segments.
    static bool IsRound(std::string_view name);
    // The names, in the order listed above.
    static const std::vector<std::string>& Names();
};

}  // namespace platform
