#pragma once
// The GL meshes of the engine's meshes (MeshLibrary), uploaded on first use
// and dropped once the engine's mesh is gone, plus a unit quad of our own.
#include <memory>
#include <unordered_map>

#include "platform/gfx/detail/GpuMesh.h"

namespace platform {
class MeshRenderer;
class Mesh;
}  // namespace platform

namespace platform::gfx::detail {

class GpuMeshCache {
  public:
    GpuMeshCache();
    // What `renderer` draws, or null when it names no mesh; `placeholder`
    // tells whether it is the stand-in for one that could not be made.
    const GpuMesh* For(const MeshRenderer& renderer, bool& placeholder);
    // Drops the GL meshes whose engine mesh is gone.
    void Sweep();

  private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::unique_ptr<GpuMesh> mesh;
        bool placeholder = false;
    };
    std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace platform::gfx::detail
