/*
 * Registers MeshRenderer as a Renderer whose one added field is `mesh`.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"

namespace platform {

REGISTER_COMPONENT(MeshRenderer, base<Renderer>(), field("mesh", &MeshRenderer::mesh));

}  // namespace platform
