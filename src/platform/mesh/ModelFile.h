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
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/mesh/Mesh.h"

namespace platform {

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
};

}  // namespace platform
