/*
 * Copies a mesh into GL buffers and draws many instances of it in one call. Upload records the
 * vertex layout in a vertex array object and measures a bounding sphere; DrawInstanced then points
 * the per-instance attributes at the caller's buffer and draws. Both need the GL context current,
 * and both leave no vertex array bound.
 */
#include "platform/gfx/detail/GpuMesh.h"

#include <algorithm>
#include <cstddef>

namespace platform::gfx::detail {

GpuMesh::~GpuMesh() {
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vertices_);
        glDeleteBuffers(1, &indices_);
    }
}

// May be called again: the GL names are reused and their storage, index count and bounds are
// replaced.
void GpuMesh::Upload(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices) {
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vertices_);
        glGenBuffers(1, &indices_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the bound vertex array, so the array must be bound
    // before this and unbound before other code binds an index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()),
                 indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Divisor 1 advances these once per instance instead of per vertex. Their pointers are left to
    // DrawInstanced, because the instance buffer is not known here.
    for (GLuint location = 4; location <= 9; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    indexCount_ = static_cast<int>(indices.size());

    glm::vec3 low(0.0f);
    glm::vec3 high(0.0f);
    if (!vertices.empty()) {
        low = high = vertices.front().position;
        for (const MeshVertex& v : vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
    }
    // The centre is that of the bounding box and the radius reaches the farthest vertex, so the
    // sphere encloses the mesh but need not be the smallest. A unit cube gives 0.866; an empty
    // mesh gives 0 at the origin.
    center_ = (low + high) * 0.5f;
    radius_ = 0.0f;
    for (const MeshVertex& v : vertices) {
        radius_ = std::max(radius_, glm::length(v.position - center_));
    }
}

void GpuMesh::DrawInstanced(GLuint instances, size_t offset, int count) const {
    if (indexCount_ == 0 || count <= 0) {
        return;
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const GLsizei stride = sizeof(InstanceData);
    // A mat4 attribute takes four consecutive locations, one per column. The byte offset goes into
    // the pointers because ES 3.0 has no base-instance draw: for offset 192, column 2 starts at
    // 224.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset + offsetof(InstanceData, model) +
                                                            column * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset + offsetof(InstanceData, tint)));
    glVertexAttribPointer(
        9, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(offset + offsetof(InstanceData, uvTransform)));
    glDrawElementsInstanced(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr, count);
    glBindVertexArray(0);
}

}  // namespace platform::gfx::detail
