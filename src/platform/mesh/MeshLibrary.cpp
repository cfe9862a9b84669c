/*
 * Resolves mesh names and keeps every result, failures included, in one process-wide cache behind
 * a mutex. A lookup tries the cache under the lock, builds with the lock released, then locks
 * again to store. Building a single pivot's piece goes back through the rig cache, so one read of
 * a model serves all its pieces. Drawing and scene checking share this path and differ only in
 * where an error goes: the log, once per distinct line, or a list of problems.
 */
#include "platform/mesh/MeshLibrary.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/animation/KeyframeClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/mesh/ModelFile.h"
#include "platform/mesh/Primitives.h"
#include "platform/mesh/TrackMesh.h"

namespace platform {

namespace {

// The error stays beside the placeholder, so a later lookup of a bad name gets the same message
// without trying the file again.
struct Entry {
    std::shared_ptr<const Mesh> mesh;
    std::string error;
};

struct RigEntry {
    std::shared_ptr<const ModelRig> rig;
    std::string error;
};

struct Cache {
    std::mutex mutex;
    // std::less<> lets find() take a string_view without building a std::string for each lookup.
    std::map<std::string, Entry, std::less<>> meshes;
    std::map<std::string, RigEntry, std::less<>> rigs;
    // Renderer paths and names already reported, so each is told once.
    std::set<std::string> told;
};

Cache& Shared() {
    static Cache cache;
    return cache;
}

constexpr std::string_view kModels = "models/";
constexpr std::string_view kTrack = "track/";
constexpr std::string_view kSuspended = "suspended/";

Entry Make(std::string_view name) {
    Mesh mesh;
    std::string error;
    if (name.starts_with(kModels) && name.find('#') != std::string_view::npos) {
        // One pivot's piece of a model: "models/Trex#jaw".
        const std::string_view rest = name.substr(kModels.size());
        // "Trex#jaw" splits at index 4 into the model "Trex" and the pivot "jaw".
        const size_t hash = rest.find('#');
        const std::string_view pivot = rest.substr(hash + 1);
        if (auto rig = MeshLibrary::Rig(rest.substr(0, hash), error)) {
            for (const Mesh& piece : rig->meshes) {
                if (piece.name == name) {
                    mesh = piece;
                }
            }
            // LoadRig names every piece, so a name still empty here means that no piece matched.
            if (mesh.name.empty()) {
                error = "assets/models/" + std::string(rest.substr(0, hash)) +
                        ".json: no pivot \"" + std::string(pivot) + "\"";
            }
        }
    } else if (name.starts_with(kModels)) {
        ModelFile::Load(name.substr(kModels.size()), mesh, error);
    } else if (name.starts_with(kTrack)) {
        // "track/suspended/Loop" leaves "suspended/Loop" and then the clip "Loop" of the suspended
        // kind; "track/Loop" stays a coaster.
        std::string_view rest = name.substr(kTrack.size());
        TrackMesh::Kind kind = TrackMesh::Kind::Coaster;
        if (rest.starts_with(kSuspended)) {
            kind = TrackMesh::Kind::Suspended;
            rest.remove_prefix(kSuspended.size());
        }
        const std::string clipName(rest);
        if (auto clip = KeyframeClip::Load(clipName, error)) {
            mesh = TrackMesh::Build(*clip, kind);
            if (mesh.vertices.empty()) {
                error = "scenes/clips/" + clipName +
                        ".json: the clip moves nothing, so there is "
                        "no path for a track";
            }
        }
    } else if (!Primitives::Make(name, mesh)) {
        error = "unknown mesh \"" + std::string(name) +
                "\" (a primitive: Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad; "
                "\"models/<Name>\" for assets/models/<Name>.json; \"track/<clip>\" or "
                "\"track/suspended/<clip>\" for scenes/clips/<clip>.json)";
    }
    // The error text alone decides the outcome, which is why the result of ModelFile::Load is not
    // looked at; whatever was half built is dropped for the placeholder.
    if (!error.empty()) {
        return {std::make_shared<const Mesh>(Mesh::Placeholder(std::string(name))), error};
    }
    return {std::make_shared<const Mesh>(std::move(mesh)), {}};
}

// The mesh a renderer names, null for none.
std::shared_ptr<const Mesh> MeshRendererMesh(const MeshRenderer& renderer, std::string& error) {
    // An empty name is no fault, so a message left over in `error` must be cleared or the caller
    // would report it.
    if (renderer.mesh.empty()) {
        error.clear();
        return nullptr;
    }
    return MeshLibrary::Find(renderer.mesh, error);
}

}  // namespace

REGISTER_STATIC_RESET([] {
    Cache& c = Shared();
    std::lock_guard lock(c.mutex);
    // Only the cache's own references go; a mesh that a caller still holds lives on until it is
    // let go.
    c.meshes.clear();
    c.rigs.clear();
    c.told.clear();
});

std::shared_ptr<const Mesh> MeshLibrary::Find(std::string_view name, std::string& error) {
    Cache& c = Shared();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.meshes.find(name); it != c.meshes.end()) {
            error = it->second.error;
            return it->second.mesh;
        }
    }
    // Built outside the lock: a large model must not hold up other lookups.
    Entry made = Make(name);
    // Make may call Rig, which takes this same non-recursive mutex, so locking any earlier would
    // deadlock.
    std::lock_guard lock(c.mutex);
    // If another thread stored the name meanwhile, emplace keeps that entry and this one is
    // discarded. Read the result through `it`, since `made` may have been moved from.
    auto [it, added] = c.meshes.emplace(std::string(name), std::move(made));
    error = it->second.error;
    return it->second.mesh;
}

std::shared_ptr<const ModelRig> MeshLibrary::Rig(std::string_view model, std::string& error) {
    Cache& c = Shared();
    {
        std::lock_guard lock(c.mutex);
        if (auto it = c.rigs.find(model); it != c.rigs.end()) {
            error = it->second.error;
            return it->second.rig;
        }
    }
    RigEntry made;
    auto rig = std::make_shared<ModelRig>();
    // On failure `rig` stays null and the error is cached with it, so a broken model is read once,
    // not once per pivot.
    if (ModelFile::LoadRig(model, *rig, made.error)) {
        made.rig = std::move(rig);
    }
    std::lock_guard lock(c.mutex);
    auto [it, added] = c.rigs.emplace(std::string(model), std::move(made));
    error = it->second.error;
    return it->second.rig;
}

std::shared_ptr<const Mesh> MeshLibrary::For(const MeshRenderer& renderer) {
    std::string error;
    auto mesh = MeshRendererMesh(renderer, error);
    if (!error.empty()) {
        const std::string line = renderer.Owner().Path() + ": MeshRenderer.mesh: " + error;
        Cache& c = Shared();
        bool first;
        {
            std::lock_guard lock(c.mutex);
            // The whole line is the key: a renderer later given a different bad name is reported
            // again, while the same fault in every frame is not.
            first = c.told.insert(line).second;
        }
        if (first) {
            Log::Error(line);
        }
    }
    return mesh;
}

void MeshLibrary::CheckScene(const Scene& scene, const std::string& file,
                             std::vector<SceneProblem>& problems) {
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        for (MeshRenderer* r : scene.Root(i)->GetComponentsInChildren<MeshRenderer>(true)) {
            std::string error;
            MeshRendererMesh(*r, error);
            // Each renderer gets its own problem even when several share one bad name, since the
            // cached error comes back with each lookup.
            if (!error.empty()) {
                problems.push_back({file, r->Owner().Path(), "MeshRenderer", "mesh", error});
            }
        }
    }
}

}  // namespace platform
