#pragma once
// The renderer of a mesh (a model, a textured quad, a strip). `mesh` names
// what it draws: a built-in primitive ("Cube", "Sphere", "Capsule",
// "Cylinder", "Cone", "Plane", "Quad"), "models/<Name>" for the model file
// assets/models/<Name>.json, or "track/<clip>" for the rails along the path
// of the keyframe clip scenes/clips/<clip>.json ("track/suspended/<clip>":
// overhead rails for a hanging car). Empty draws nothing. The
// mesh module turns the name into geometry (see platform/mesh/MeshLibrary.h).
#include <string>

#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
  public:
    std::string mesh;
};

}  // namespace platform
