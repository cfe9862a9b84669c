#pragma once
// The GL meshes of the engine's meshes (MeshLibrary), uploaded on first use
// and dropped once the engine's mesh is gone. Each is known by a small handle
// (never 0) that the draw list carries; a handle is given again only after
// its mesh is gone.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/gfx/DrawList.h"
#include "platform/gfx/detail/GpuMesh.h"

namespace platform {
class Mesh;
}  // namespace platform

namespace platform::gfx::detail {

class GpuMeshCache {
  public:
    GpuMeshCache();
    // The handle of `mesh` (uploaded now if new), its bounds and whether it
    // is the placeholder for one that could not be made.
    DrawResources::MeshInfo For(const std::shared_ptr<const Mesh>& mesh);
    // The GL mesh of `handle`, or null when there is none.
    const GpuMesh* Get(std::uint32_t handle) const {
        return handle > 0 && handle <= entries_.size() ? entries_[handle - 1].mesh.get() : nullptr;
    }
    // Drops the GL meshes whose engine mesh is gone.
    void Sweep();

  private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        const Mesh* key = nullptr;
        std::unique_ptr<GpuMesh> mesh;
        bool placeholder = false;
    };
    std::vector<Entry> entries_;  // handle - 1
    std::vector<std::uint32_t> free_;
    std::unordered_map<const Mesh*, std::uint32_t> handles_;
};

}  // namespace platform::gfx::detail
