/*
 * Keeps one GL copy per live engine mesh, keyed by its address and watched through a weak pointer,
 * so the cache does not keep engine meshes alive.
 */
#include "platform/gfx/detail/GpuMeshCache.h"

#include "platform/mesh/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace platform::gfx::detail {

GpuMeshCache::GpuMeshCache() = default;

const GpuMesh* GpuMeshCache::For(const MeshRenderer& renderer, bool& placeholder) {
    placeholder = false;
    if (renderer.mesh.empty()) {
        return nullptr;
    }
    std::shared_ptr<const Mesh> mesh = MeshLibrary::For(renderer);
    if (!mesh) {
        return nullptr;
    }
    auto it = entries_.find(mesh.get());
    // A new mesh may get a freed one's address; the expired test stops it from drawing the old
    // geometry.
    if (it == entries_.end() || it->second.source.expired()) {
        Entry entry;
        entry.source = mesh;
        entry.mesh = std::make_unique<GpuMesh>();
        entry.mesh->Upload(mesh->vertices, mesh->indices);
        entry.placeholder = mesh->placeholder;
        it = entries_.insert_or_assign(mesh.get(), std::move(entry)).first;
    }
    placeholder = it->second.placeholder;
    return it->second.mesh.get();
}

void GpuMeshCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Erasing deletes GL objects, so the context must be current; pointers from For to them
        // end here.
        it = it->second.source.expired() ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace platform::gfx::detail
