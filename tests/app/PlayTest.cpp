// `dinopark play` in a window on a virtual display: a click from the input
// script lands on a button by its pixel, and the run quits in order after
// its seconds with the preferences saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/Subprocess.h"
#include "common/TempDir.h"

namespace {

// The VR button of a menu: a click stores "PrefVRMode" = 1.
const char* kScene = R"({"name": "PlayCheck", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
   {"name": "VRButton", "components": [{"type": "UIRect", "size": [300, 200]}, {"type": "Image"},
     {"type": "Button", "onClick": [{"target": "/Canvas/VRButton", "method": "OnVR"}]},
     {"type": "VR3DButton"}]}
 ]}
]})";

std::string Find(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (std::filesystem::exists(candidate)) {
            return candidate.string();
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

TEST(PlayTest, AClickLandsAndTheRunQuitsInOrderWithThePreferencesSaved) {
    std::string xvfb = Find("xvfb-run");
    if (xvfb.empty()) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs xvfb and xauth)";
    }
    testutil::TempDir dir;
    std::ofstream(dir / "scene.json") << kScene;
    // The window is 800 x 450; the button's box is the middle 300 x 200
    // canvas units, 0.625 pixels each.
    std::ofstream(dir / "input.json") << R"([{"at": 0.5, "tapAt": [400, 225]}])";
    auto r = testutil::RunProgram(
        xvfb, {"-a", "-s", "-screen 0 1024x768x24", DP_DINOPARK_EXE, "play", "--scene-file",
               (dir / "scene.json").string(), "--size", "800x450", "--seconds", "2.5", "--input",
               (dir / "input.json").string(), "--pref", "PlayerName=Ala", "--data-dir",
               (dir / "data").string()});
    if (r.exitCode == 2 && r.err.find("cannot draw") != std::string::npos) {
        GTEST_SKIP() << "no window with OpenGL ES 3.0 on this machine: " << r.err;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("preferences saved"), std::string::npos) << r.err;
    auto prefs = nlohmann::json::parse(testutil::ReadAll(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["PlayerName"], "Ala");
    EXPECT_EQ(prefs["PrefVRMode"], 1) << prefs.dump();
}

}  // namespace
