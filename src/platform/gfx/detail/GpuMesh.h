#pragma once
// A mesh in GL buffers: interleaved vertices (position, normal, colour,
// texture coordinate), 32-bit indices, and a vertex array object that binds
// them at the mesh shader's locations 0 to 3. Per-instance attributes
// (locations 4 to 9) come from the renderer's instance buffer, pointed at
// before each instanced draw.
#include <cstdint>
#include <glm/glm.hpp>
#include <span>

#include "platform/gfx/detail/GL.h"
#include "platform/mesh/Mesh.h"

namespace platform::gfx::detail {

// What the instance buffer holds per drawn instance.
struct InstanceData {
    glm::mat4 model;
    glm::vec4 tint;
    glm::vec4 uvTransform;  // scale xy, offset zw
};

class GpuMesh {
  public:
    GpuMesh() = default;
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;
    ~GpuMesh();

    void Upload(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices);
    // Draws `count` instances whose data start at byte `offset` of `instances`.
    void DrawInstanced(GLuint instances, size_t offset, int count) const;

    int IndexCount() const { return indexCount_; }
    // The sphere around the vertices, in mesh units.
    const glm::vec3& BoundsCenter() const { return center_; }
    float BoundsRadius() const { return radius_; }

  private:
    GLuint vao_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    int indexCount_ = 0;
    glm::vec3 center_{0.0f};
    float radius_ = 0.0f;
};

}  // namespace platform::gfx::detail
