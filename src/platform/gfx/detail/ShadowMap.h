#pragma once
// The sun's shadow map: the depth of the draw list's shadow casters (opaque,
// lit meshes) seen from the sun, once a frame for both eyes alike, instanced
// by mesh. The mesh shader compares against it with filtered look-ups (a
// sampler2DShadow: OpenGL ES 3.0 and WebGL 2 both have them).
//
// What stands still is kept: the casters that did not move since the last
// frame are drawn into a standing layer only when the map's place or the
// set of them changes; a frame copies that layer and adds only the casters
// that moved (none: the layer is read as it is).
#include <string>
#include <vector>

#include "platform/gfx/DrawList.h"
#include "platform/gfx/RenderOptions.h"
#include "platform/gfx/detail/GL.h"
#include "platform/gfx/detail/GpuMesh.h"
#include "platform/gfx/detail/GpuMeshCache.h"
#include "platform/gfx/detail/ShaderProgram.h"
#include "platform/gfx/detail/ShadowFit.h"

namespace platform::gfx::detail {

class ShadowMap {
  public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    bool Init(std::string& error);
    // Draws the casters of `list` that fall in `view` into the map (made
    // `size` texels square on first use); leaves the framebuffer unbound.
    // False when the context could not make the map: draw without shadows.
    bool Render(const DrawList& list, const GpuMeshCache& meshes, const ShadowView& view, int size,
                FrameStats& stats);
    // The map the mesh shader reads this frame.
    GLuint Texture() const { return shown_; }
    int Size() const { return size_; }

  private:
    struct Batch {
        std::uint32_t mesh;
        size_t first;
        int count;
    };
    struct Layer {
        GLuint framebuffer = 0;
        GLuint depth = 0;
        std::vector<InstanceData> instances;
        std::vector<Batch> batches;
    };
    void Ensure(int size);
    static void Add(Layer& layer, const DrawItem& item);
    void Draw(Layer& layer, const GpuMeshCache& meshes, const ShadowView& view, bool clear,
              FrameStats& stats);

    ShaderProgram program_;
    GLint uLightViewProjection_ = -1;
    Layer standing_;  // what stood still
    Layer frame_;     // the standing layer and what moved
    GLuint shown_ = 0;
    GLuint instanceBuffer_ = 0;
    int size_ = 0;
    bool usable_ = false;
    // What the standing layer holds: the map's place and its casters.
    glm::mat4 standingView_{0.0f};
    std::vector<std::uint64_t> standingSet_;
    std::vector<std::uint64_t> set_;  // this frame's, kept between frames
};

}  // namespace platform::gfx::detail
