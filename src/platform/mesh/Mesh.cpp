/*
 * Combines and reworks triangle meshes in main memory. Model building passes each part through the
 * optional steps, splitting into flat triangles and reversal, and then appends it, moved and
 * tinted, to the mesh being made. Vertices, indices and bounds have to stay in step: appending
 * grows the box as it adds vertices, while code that fills the vertex array by hand calls
 * RecomputeBounds() afterwards.
 */
#include "platform/mesh/Mesh.h"

#include <utility>

#include "platform/mesh/Primitives.h"

namespace platform {

void Mesh::RecomputeBounds() {
    // The default box has min above max and so counts as empty; the first Grow() replaces it
    // instead of stretching it, and no stale extent survives.
    bounds = MeshBounds{};
    for (const auto& v : vertices) {
        bounds.Grow(v.position);
    }
}

void Mesh::Append(const Mesh& other, const glm::mat4& transform, const glm::vec4& tint) {
    // Taken before any vertex is added: with 24 vertices already here, index 2 of `other` becomes
    // 26.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Under uneven scale the plain matrix would tilt normals off their surface. The inverse needs
    // a transform that does not flatten, so no axis may have scale 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const auto& v : other.vertices) {
        MeshVertex out = v;
        out.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        const glm::vec3 n = normalMatrix * v.normal;
        const float length = glm::length(n);
        out.normal = length > 0.0f ? n / length : v.normal;
        out.color = v.color * tint;
        vertices.push_back(out);
        bounds.Grow(out.position);
    }
    // A mirroring transform turns every triangle inside out; swapping two
    // corners turns it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    indices.reserve(indices.size() + other.indices.size());
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

void Mesh::TurnInsideOut() {
    for (auto& v : vertices) {
        v.normal = -v.normal;
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::swap(indices[i + 1], indices[i + 2]);
    }
}

void Mesh::SetColor(const glm::vec4& color) {
    for (auto& v : vertices) {
        v.color = color;
    }
}

Mesh Mesh::Faceted() const {
    Mesh out;
    out.name = name;
    out.placeholder = placeholder;
    // Positions are only copied, never moved, so the old box still holds them all.
    out.bounds = bounds;
    out.vertices.reserve(indices.size());
    out.indices.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        const float length = glm::length(n);
        if (length <= 0.0f) {
            continue;  // a sliver without area shows nothing
        }
        for (const MeshVertex* v : {&a, &b, &c}) {
            MeshVertex f = *v;
            // The normal follows the winding, so corners must already run the outward way round.
            f.normal = n / length;
            out.indices.push_back(static_cast<std::uint32_t>(out.vertices.size()));
            out.vertices.push_back(f);
        }
    }
    return out;
}

Mesh Mesh::Placeholder(std::string failedName) {
    Mesh m = Primitives::Cube();
    m.name = std::move(failedName);
    m.placeholder = true;
    m.SetColor(glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    return m;
}

}  // namespace platform
