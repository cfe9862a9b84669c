#pragma once
// Model files: assets/models/<Name>.json, a group of parts that make one
// mesh (format in docs/scenes.md, "Visuals"):
//
//   {"parts": [
//      {"shape": "Sphere", "position": [0, 1, 0], "rotation": [0, 0, 0],
//       "scale": [1, 0.8, 2], "color": "#6B8E23"},
//      {"loft": [[0, 1, -1, 0.3], [0, 1.2, -2, 0.2, 0.15], [0, 1.3, -3, 0]],
//       "sides": 6, "color": "#556B2F", "mirror": true}]}
//
// A part is a primitive ("shape") or a loft (spine points [x, y, z, radius]
// or [x, y, z, across, up]), placed by its position, rotation (Euler
// degrees, as objects are) and scale, in its colour; "mirror" adds its
// reflection in x = 0 (legs, eyes, wings). Parts are faceted (one normal per
// triangle, the game's low-poly look) unless the part or the file says
// "smooth": true.
//
// A model may carry a skeleton of pivots (hips, knees, jaw, tail segments),
// each a point of the model about which its parts turn:
//
//   "pivots": [{"name": "hips", "at": [0, 3.9, 0.1]},
//              {"name": "thigh", "at": [0.72, 3.9, 0.1], "parent": "hips", "mirror": true}]
//
// listed parents first; a mirrored pivot is two, "<name>L" where it is given
// and "<name>R" in its reflection. A part moves with the pivot its "pivot"
// names (a mirrored part: each side with its own side's pivot); a loft may
// instead be cut between pivots, "pivot": [[0, "tail2"], [2, "hips"]]
// giving its points from 0 on to "tail2" and from point 2 on to "hips" (each
// piece shares its first point with the piece before). Parts with no pivot
// stay with the model itself ("root"). The whole model draws as one mesh;
// ModelRig is the same model in one mesh per pivot, for animated models.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mesh/Mesh.h"

namespace platform {

// A model in pieces: the mesh of each pivot in the pivot's own coordinates
// (its point at the origin, the model's axes).
struct ModelRig {
    struct Pivot {
        std::string name;
        int parent = -1;     // index of the parent pivot, -1: the model itself
        glm::vec3 at{0.0f};  // metres, model coordinates
    };
    std::vector<Pivot> pivots;  // parents before children
    std::vector<Mesh> meshes;   // [0] the parts on no pivot, [i + 1] those of pivots[i]
};

class ModelFile {
  public:
    // assets/models/<name>.json.
    static std::filesystem::path PathOf(std::string_view name);
    // Reads the model `name` into `out`; false with `error` naming the file
    // and the bad entry ("assets/models/Trex.json: parts[2].loft[1]: ...").
    static bool Load(std::string_view name, Mesh& out, std::string& error);
    // Builds a model from a parsed document; false with `error` naming the
    // bad entry (without the file).
    static bool Parse(const nlohmann::json& document, Mesh& out, std::string& error);
    // Reads the model `name` in pieces, one mesh per pivot (named
    // "models/<name>#<pivot>", "#root" for the rest); errors as Load().
    static bool LoadRig(std::string_view name, ModelRig& out, std::string& error);
    static bool ParseRig(const nlohmann::json& document, ModelRig& out, std::string& error);
};

}  // namespace platform
