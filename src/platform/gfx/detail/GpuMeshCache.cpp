/*
 * Hands out GL meshes by handle, a handle being the slot's index plus one. For() finds a mesh by
 * its address, uploads it on a miss and answers from the slot. Sweep() empties slots whose mesh
 * has expired and queues their handles, which For() takes before adding a slot.
 */
#include "platform/gfx/detail/GpuMeshCache.h"

#include "platform/mesh/Mesh.h"

namespace platform::gfx::detail {

GpuMeshCache::GpuMeshCache() = default;

DrawResources::MeshInfo GpuMeshCache::For(const std::shared_ptr<const Mesh>& mesh) {
    DrawResources::MeshInfo info;
    if (!mesh) {
        return info;
    }
    auto it = handles_.find(mesh.get());
    if (it != handles_.end() && entries_[it->second - 1].source.expired()) {
        // Another mesh at the address of one that is gone.
        Entry& old = entries_[it->second - 1];
        old = Entry{};
        free_.push_back(it->second);
        handles_.erase(it);
        it = handles_.end();
    }
    if (it == handles_.end()) {
        std::uint32_t handle;
        if (!free_.empty()) {
            handle = free_.back();
            free_.pop_back();
        } else {
            entries_.emplace_back();
            // The size after the append is the new index plus one: the first mesh lies in slot 0
            // under handle 1.
            handle = static_cast<std::uint32_t>(entries_.size());
        }
        Entry& entry = entries_[handle - 1];
        entry.source = mesh;
        entry.key = mesh.get();
        entry.mesh = std::make_unique<GpuMesh>();
        entry.mesh->Upload(mesh->vertices, mesh->indices);
        entry.placeholder = mesh->placeholder;
        it = handles_.emplace(mesh.get(), handle).first;
    }
    const Entry& entry = entries_[it->second - 1];
    info.handle = it->second;
    info.placeholder = entry.placeholder;
    info.centre = entry.mesh->BoundsCenter();
    info.radius = entry.mesh->BoundsRadius();
    return info;
}

void GpuMeshCache::Sweep() {
    for (std::uint32_t handle = 1; handle <= entries_.size(); ++handle) {
        Entry& entry = entries_[handle - 1];
        // A freed slot's empty reference also counts as expired; without the mesh test its handle
        // would be queued again and later given to two meshes.
        if (entry.mesh && entry.source.expired()) {
            handles_.erase(entry.key);
            entry = Entry{};
            free_.push_back(handle);
        }
    }
}

}  // namespace platform::gfx::detail
