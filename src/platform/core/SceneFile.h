#pragma once
// Scene files: a JSON object with the scene's "name" (optional) and its
// "objects", each {"name", "tag", "layer", "active", "position", "rotation"
// (Euler degrees), "scale", "components": [{"type": ..., fields...}],
// "children": [...]}. See docs/scenes.md. A file may place parts
// (scenes/parts/); SceneParts expands them before anything here sees the document.
//
// Reading is all or nothing: every problem is collected (file, object path,
// component, field, what is wrong) and, if there is any, nothing is created.
// Objects are made inactive-in-hierarchy; the engine activates them.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace platform {

struct SceneProblem {
    std::string file;
    std::string objectPath;  // "" for problems of the whole file
    std::string component;   // type name, or ""
    std::string field;       // field name, or ""
    std::string message;
    // "file: /Obj/Path: Component.field: message" (empty parts left out).
    std::string ToString() const;
};

class SceneFile {
  public:
    // Parses `text` (the content of `label`) as JSON; false with a problem
    // naming the line and column when it is malformed.
    static bool Parse(const std::string& text, const std::string& label, nlohmann::json& out,
                      std::vector<SceneProblem>& problems);
    // Creates the objects of `document` as roots of `scene`. On any problem,
    // nothing is left in `scene` and `problems` says what was wrong. Problems
    // that leave the scene loadable (a stand-in for a missing texture) go to
    // `warnings` when given, else to the log as warnings.
    static bool Instantiate(const nlohmann::json& document, const std::string& label, Scene& scene,
                            std::vector<SceneProblem>& problems,
                            std::vector<SceneProblem>* warnings = nullptr);
    // Sees the scene made from a file without problems before it is thrown
    // away: modules above this one add what they check (meshes, textures).
    using Inspect = std::function<void(Scene& scene, const std::string& label,
                                       std::vector<SceneProblem>& problems)>;
    // Reads and checks `file` without keeping anything (for `dinopark check`),
    // its parts expanded; problems that would not stop a load are listed too.
    static bool Check(const std::filesystem::path& file, std::vector<SceneProblem>& problems,
                      const Inspect& inspect = {});
    // Checks `text` (the content of `label`) as Check does a file; problems
    // that would not stop a load go to `warnings` when given.
    static bool CheckText(const std::string& text, const std::string& label,
                          std::vector<SceneProblem>& problems,
                          std::vector<SceneProblem>* warnings = nullptr,
                          const Inspect& inspect = {});
    // The scene names of the build table `file` ({"scenes": [names]}), or
    // nothing, with `error` naming the file and what is wrong with it.
    static std::optional<std::vector<std::string>> ReadBuildTable(const std::filesystem::path& file,
                                                                  std::string& error);
    // The "name" a document declares, or "".
    static std::string DeclaredName(const nlohmann::json& document);
};

}  // namespace platform
