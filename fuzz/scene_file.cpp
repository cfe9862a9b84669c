// Scene files (and what the check command and --scene-file read): the bounded reader, then
// the object reader with every component type of the build registered.
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshDirectory();
    std::vector<platform::SceneProblem> problems;
    nlohmann::json document;
    if (platform::SceneFile::Parse(std::string(fuzz::Text(data, size)), "fuzz.json", document,
                                   problems)) {
        platform::Scene scratch(platform::SceneFile::DeclaredName(document), -1);
        platform::SceneFile::Instantiate(document, "fuzz.json", scratch, problems);
    }
    for (const auto& p : problems) {
        (void)p.ToString();
    }
    return 0;
}
