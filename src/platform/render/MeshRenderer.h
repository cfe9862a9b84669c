#pragma once
// The renderer of a mesh (a model, a textured quad, a strip).
#include "platform/render/Renderer.h"

namespace platform {

class MeshRenderer : public Renderer {};

}  // namespace platform
