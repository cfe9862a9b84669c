#pragma once
// One frame's drawing as plain data: what the scene side (SceneDrawLists.h)
// reads from the engine's state at the drawing step and the GL backend
// (SceneRenderer.h) sorts, culls and submits. Nothing here touches GL, so a
// frame's list can be checked without a context. Meshes and textures appear
// as handles that the backend gives out through DrawResources.
#include <compare>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform {
class Camera;
class Canvas;
class GazeReticle;
class Mesh;
class SceneObject;
class Texture;
}  // namespace platform

namespace platform::gfx {

// One mesh renderer's draw this frame.
struct DrawItem {
    std::uint32_t mesh = 0;     // a DrawResources mesh handle
    std::uint32_t texture = 0;  // a DrawResources texture handle
    bool unlit = false;
    // Translucent (colour alpha below 1) or given a sorting order: drawn
    // after the opaque ones, by sorting order, then from far to near.
    bool sorted = false;
    // Casts a shadow in the sun's shadow map (opaque and lit).
    bool castsShadow = false;
    // Placed or shaped otherwise than at the last fill (or new there): the
    // shadow map keeps what stood still and draws only what moved again.
    bool moved = true;
    int order = 0;  // the renderer's sorting order
    int layer = 0;  // its object's layer, for the cameras' cull distances
    // When the renderer became live (scene order for what was there when the
    // lists were made): draws that sort equal keep this order.
    std::uint64_t sequence = 0;
    glm::mat4 model{1.0f};
    glm::vec4 tint{1.0f};
    glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // scale xy, offset zw
    glm::vec3 centre{0.0f};                         // bounding sphere, world units
    float radius = 0.0f;
};

// The order opaque draws are batched in: lit before unlit, then by mesh, by
// texture, and by sequence among equals.
struct BatchKey {
    bool unlit = false;
    std::uint32_t mesh = 0;
    std::uint32_t texture = 0;
    std::uint64_t sequence = 0;
    auto operator<=>(const BatchKey&) const = default;
};

inline BatchKey BatchKeyOf(const DrawItem& item) {
    return {item.unlit, item.mesh, item.texture, item.sequence};
}

// The scene's sun: where its light goes, its colour and the ambient light.
struct DrawSun {
    glm::vec3 direction{0.0f, -1.0f, 0.0f};  // unit, the way the light travels
    glm::vec3 color{1.0f};
    glm::vec3 ambient{0.0f};
    bool fromScene = false;  // a Light of the scene, not the default sun
};

struct DrawList {
    // Opaque ones in the backend's batch order (unlit, mesh, texture,
    // sequence) as far as the scene side knows it; the backend sorts anyway.
    std::vector<DrawItem> items;
    std::vector<const Camera*> cameras;         // live ones, by depth
    std::vector<const Canvas*> screenCanvases;  // by sorting order, then sequence
    std::vector<const Canvas*> worldCanvases;   // in sequence
    const GazeReticle* reticle = nullptr;       // the first live one, if any
    DrawSun sun;

    void Clear() {
        items.clear();
        cameras.clear();
        screenCanvases.clear();
        worldCanvases.clear();
        reticle = nullptr;
        sun = DrawSun{};
    }
};

// What the backend gives the scene side for the engine's meshes and
// textures. Asked only when a renderer's mesh or material changes.
class DrawResources {
  public:
    struct MeshInfo {
        std::uint32_t handle = 0;  // 0: nothing to draw
        bool placeholder = false;  // the stand-in for a mesh that could not be made
        glm::vec3 centre{0.0f};    // bounding sphere, mesh units
        float radius = 0.0f;
    };
    virtual ~DrawResources() = default;
    // The handle of `mesh`, valid while the caller holds `mesh`.
    virtual MeshInfo Mesh(const std::shared_ptr<const platform::Mesh>& mesh) = 0;
    // The handle of `texture` (the white one for null), valid while the caller
    // holds `texture`; `missing` when its pixels cannot be had (the handle is
    // then the magenta stand-in). `user` is named in the message about that.
    virtual std::uint32_t Texture(const std::shared_ptr<platform::Texture>& texture,
                                  const SceneObject& user, bool& missing) = 0;
    // The handle of the plain white texture.
    virtual std::uint32_t White() = 0;
};

}  // namespace platform::gfx
