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
    static Mesh Cube();
    static Mesh Sphere();
    static Mesh Capsule();
    static Mesh Cylinder();
    static Mesh Cone();
    static Mesh Plane();
    static Mesh Quad();

    // The primitive called `name` (exact, as listed above) into `out`; false
    // when there is none.
    static bool Make(std::string_view name, Mesh& out);
    // The names, in the order listed above.
    static const std::vector<std::string>& Names();
};

}  // namespace platform
