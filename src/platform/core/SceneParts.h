#pragma once
// Scene parts: files of objects under scenes/parts/ that a scene file (or a
// part) places, with overrides, instead of spelling the objects out. See
// docs/scenes.md ("Parts").
//
// Expansion happens on the JSON, before any object exists: the engine only
// ever sees plain objects, named, ordered and valued exactly as if the
// expanded text had been written in the scene file.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/SceneFile.h"

namespace platform {

class SceneParts {
  public:
    // Replaces every placement of a part in `document` (a scene file's JSON,
    // the content of `label`) by the part's objects, read from `partsDir`,
    // with the placement's overrides applied. False when a part is missing or
    // malformed, parts place each other in a cycle, or an override names an
    // object, component or field that does not exist: each is one problem
    // naming `label`, the placement's path, the part and the override, and the
    // document is then not to be used. A document without placements is left
    // untouched.
    static bool Expand(nlohmann::json& document, const std::string& label,
                       const std::filesystem::path& partsDir, std::vector<SceneProblem>& problems);
    // Expand with the game's parts (Paths::Scenes() / "parts").
    static bool Expand(nlohmann::json& document, const std::string& label,
                       std::vector<SceneProblem>& problems);
    // Whether `name` is a well-formed part name: letters, digits, '_' and '-'
    // in segments separated by '/' (a path under the parts folder, never out of it).
    static bool IsPartName(const std::string& name);
};

}  // namespace platform
