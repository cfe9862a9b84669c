#pragma once
// The GL meshes the renderers name, made on first use and kept for the
// renderer's life, and the placeholder that stands for a mesh that cannot be
// had (a magenta cube, so that the fault shows in the picture).
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/detail/GpuMesh.h"

namespace platform {
class MeshRenderer;
}

namespace platform::gfx::detail {

class MeshLibrary {
  public:
    MeshLibrary();
    // The mesh `renderer` draws; `placeholder` tells whether it is the
    // stand-in for one that could not be had.
    const GpuMesh& For(const MeshRenderer& renderer, bool& placeholder);
    const GpuMesh& Placeholder() const { return *placeholder_; }
    // A flat square of 1 x 1 in the x-y plane facing -z (signs, strips).
    const GpuMesh& Quad() const { return *quad_; }

  private:
    struct Entry {
        std::unique_ptr<GpuMesh> mesh;  // null: stands in with the placeholder
    };
    std::unique_ptr<GpuMesh> placeholder_;
    std::unique_ptr<GpuMesh> quad_;
    std::unordered_map<std::string, Entry> byName_;
};

}  // namespace platform::gfx::detail
