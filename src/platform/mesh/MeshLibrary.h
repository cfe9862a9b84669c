#pragma once
// Turns the mesh names of MeshRenderer.mesh into meshes, once: a name is
// resolved the first time it is asked for and kept until the engine ends
// (a new engine starts afresh, so a mended file is read again), so drawing a
// frame never reads a file or builds geometry.
//
// "models/<Name>#<pivot>" names one pivot's piece of a model with a skeleton
// (see ModelFile.h; "#root" the parts on no pivot).
//
// A name that cannot be resolved (unknown, a missing or malformed model file,
// a missing clip) gives the magenta placeholder (Mesh::placeholder) and one
// error line per renderer, naming its object and the file:
//   /Dinosaurs/Trex: MeshRenderer.mesh: assets/models/Trex.json: no such file
// `dinopark check` reports the same problems through CheckScene().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/mesh/Mesh.h"
#include "platform/mesh/ModelFile.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

class MeshLibrary {
  public:
    // The mesh `renderer` names; null when its `mesh` is empty (nothing to
    // draw). Valid while the caller holds it. Game thread.
    static std::shared_ptr<const Mesh> For(const MeshRenderer& renderer);
    // The mesh called `name`, or the placeholder with `error` set to one line
    // naming the file and what is wrong. Any thread.
    static std::shared_ptr<const Mesh> Find(std::string_view name, std::string& error);
    // The model `model` (assets/models/<model>.json) in pieces, one per pivot,
    // kept like the meshes; null with `error` set when it cannot be read.
    // Any thread.
    static std::shared_ptr<const ModelRig> Rig(std::string_view model, std::string& error);
    // Adds one problem per renderer of `scene` whose mesh cannot be made.
    static void CheckScene(const Scene& scene, const std::string& file,
                           std::vector<SceneProblem>& problems);
};

}  // namespace platform
