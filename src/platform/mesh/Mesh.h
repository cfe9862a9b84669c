#pragma once
// A mesh as the renderer uploads it: one vertex array (position, normal,
// colour, texture coordinate) and a 32-bit triangle list, in the mesh's own
// coordinates (metres; +y up, +z forward, as the transforms that place it).
//
// Triangles wind so that (b - a) x (c - a) points along the side their
// normals face, the outside of a solid. Vertex colours come from a model
// part's colour (white for primitives); the renderer multiplies them by the
// material's "_Color". A placeholder mesh stands in for one that could not be
// made (unknown name, missing or malformed file): the renderer draws it
// magenta, unlit, whatever the material says, so the fault is seen.
//
// Meshes are immutable once built and shared (std::shared_ptr<const Mesh>)
// by every renderer that names them; see MeshLibrary.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace platform {

struct MeshVertex {
    glm::vec3 position{0.0f};            // metres, mesh coordinates
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length
    glm::vec4 color{1.0f};               // linear red, green, blue, opacity from 0 to 1
    glm::vec2 uv{0.0f};                  // texture units, (0, 0) at the bottom left of a picture
};

// An axis-aligned box in mesh coordinates (for culling); empty when min > max.
struct MeshBounds {
    glm::vec3 min{1.0f};
    glm::vec3 max{-1.0f};

    bool Empty() const { return min.x > max.x; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    // Half the box's diagonal, metres: a sphere of this radius about Center() holds the box.
    float Radius() const { return Empty() ? 0.0f : glm::length(max - min) * 0.5f; }
    void Grow(const glm::vec3& p) {
        min = Empty() ? p : glm::min(min, p);
        max = Empty() ? p : glm::max(max, p);
    }
};

class Mesh {
  public:
    // What made it: a primitive name, "models/<Name>", "track/<clip>", or the
    // name that failed (for a placeholder).
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    MeshBounds bounds;                   // of every vertex; see RecomputeBounds()
    bool placeholder = false;            // stands in for a mesh that could not be made

    size_t TriangleCount() const { return indices.size() / 3; }
    // Sets `bounds` from the vertices.
    void RecomputeBounds();
    // Appends `other`'s triangles, its positions moved by `transform` (normals
    // by its inverse transpose, renormalised) and its colours multiplied by
    // `tint`; a transform that mirrors keeps the winding outward.
    void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f),
                const glm::vec4& tint = glm::vec4(1.0f));
    // Makes the inside the outside: triangles wound the other way and normals
    // reversed (tunnels and domes are seen from within).
    void TurnInsideOut();
    // Sets every vertex's colour.
    void SetColor(const glm::vec4& color);
    // A copy with every triangle's own three vertices and its face normal
    // (the faceted low-poly look of the models).
    Mesh Faceted() const;
    // The magenta box that stands in for a mesh that could not be made.
    static Mesh Placeholder(std::string failedName);
};

}  // namespace platform
