/*
 * Builds a unit cube and a unit square in memory and uploads both when the library is constructed,
 * so a GL context must already be current then. The library owns both meshes, and references to
 * them last as long as it does.
 */
#include "platform/gfx/detail/MeshLibrary.h"

#include <vector>

#include "platform/render/MeshRenderer.h"

namespace platform::gfx::detail {

namespace {

// The axes must satisfy cross(u, w) = -normal, as all six calls in MakeCube do, so that every face
// winds alike; swapping them would flip one face for culling.
void AddFace(std::vector<MeshVertex>& v, std::vector<std::uint32_t>& idx, glm::vec3 normal,
             glm::vec3 u, glm::vec3 w) {
    // Faces share no vertices, since each needs its own normal. The second face starts at base 4
    // and gets indices 4, 5, 6, 4, 6, 7.
    auto base = static_cast<std::uint32_t>(v.size());
    glm::vec3 centre = normal * 0.5f;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const glm::vec2& c : corners) {
        v.push_back({centre + u * c.x + w * c.y, normal, glm::vec4(1.0f), c + 0.5f});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::unique_ptr<GpuMesh> MakeCube() {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    AddFace(v, idx, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    AddFace(v, idx, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    AddFace(v, idx, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    AddFace(v, idx, {0, -1, 0}, {1, 0, 0}, {0, 0, -1});
    AddFace(v, idx, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
    AddFace(v, idx, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
    auto mesh = std::make_unique<GpuMesh>();
    mesh->Upload(v, idx);
    return mesh;
}

std::unique_ptr<GpuMesh> MakeQuad() {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> idx;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const glm::vec2& c : corners) {
        v.push_back({glm::vec3(c, 0.0f), {0, 0, -1}, glm::vec4(1.0f), c + 0.5f});
    }
    idx = {0, 1, 2, 0, 2, 3};
    auto mesh = std::make_unique<GpuMesh>();
    mesh->Upload(v, idx);
    return mesh;
}

}  // namespace

MeshLibrary::MeshLibrary() : placeholder_(MakeCube()), quad_(MakeQuad()) {}

const GpuMesh& MeshLibrary::For(const MeshRenderer& renderer, bool& placeholder) {
    (void)renderer;
    placeholder = true;
    return *placeholder_;
}

}  // namespace platform::gfx::detail
