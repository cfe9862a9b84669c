// Taps at pixels land on what is drawn there: the interface first, then
// the world through the camera's ray. Headless: `dinopark run` with a size.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/Subprocess.h"
#include "common/TempDir.h"

namespace {

const char* kScene = R"({"name": "Taps", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
 {"name": "Crate", "position": [3, 0, 10], "components": [
   {"type": "MeshRenderer", "mesh": "Cube"}, {"type": "BoxCollider"}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
   {"name": "Park", "components": [
     {"type": "UIRect", "size": [200, 100], "anchorMin": [0, 1], "anchorMax": [0, 1],
      "pivot": [0, 1], "anchoredPosition": [20, -20]},
     {"type": "Image"}, {"type": "Button"}],
    "children": [{"name": "Text", "components": [{"type": "Text", "text": "Park"}]}]},
   {"name": "Coasters", "components": [
     {"type": "UIRect", "size": [200, 100], "anchorMin": [0, 1], "anchorMax": [0, 1],
      "pivot": [0, 1], "anchoredPosition": [240, -20]},
     {"type": "Image"}, {"type": "Button"}]}
 ]}
]})";

struct Tap {
    std::string target;   // the hit's path, "" for nothing
    std::string clicked;  // the path a click reached, "" for none
};

// Plays one tapAt at (x, y) on a `size` screen and reads the trace.
Tap TapAt(double x, double y, const std::string& size) {
    testutil::TempDir dir;
    std::ofstream(dir / "scene.json") << kScene;
    std::ofstream(dir / "input.json") << "[{\"at\": 0.2, \"tapAt\": [" << x << ", " << y << "]}]";
    auto r =
        testutil::RunDinopark({"run", "--scene-file", (dir / "scene.json").string(), "--seconds",
                               "0.5", "--size", size, "--input", (dir / "input.json").string(),
                               "--trace", "-", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    Tap tap;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["event"] == "input.hit") {
            tap.target = j["target"].is_null() ? "" : j["target"].get<std::string>();
        } else if (j["event"] == "pointer.click") {
            tap.clicked = j["path"].get<std::string>();
        }
    }
    return tap;
}

TEST(ScreenHitTest, ATapAtAPixelChoosesWhatIsDrawnThere) {
    struct Case {
        double x, y;
        const char* size;
        const char* target;
        const char* clicked;
    } cases[] = {
        // 1280 x 720: one canvas unit per pixel; Park spans x 20..220, y 20..120.
        {100, 70, "1280x720", "/Canvas/Park/Text", "/Canvas/Park"},
        {300, 30, "1280x720", "/Canvas/Coasters", "/Canvas/Coasters"},
        // Between the buttons: nothing of the interface, and no body.
        {230, 70, "1280x720", "", ""},
        // At twice the size the interface scales with the screen's height.
        {600, 100, "2560x1440", "/Canvas/Coasters", "/Canvas/Coasters"},
        {200, 140, "2560x1440", "/Canvas/Park/Text", "/Canvas/Park"},
        {300, 30, "2560x1440", "", ""},
        // The crate, 3 m right and 10 m ahead, through the camera's ray.
        {640 + 640 * 0.3 / std::tan(0.5235988) / (1280.0 / 720.0), 360, "1280x720", "/Crate", ""},
    };
    for (const Case& c : cases) {
        Tap tap = TapAt(c.x, c.y, c.size);
        EXPECT_EQ(tap.target, c.target) << c.x << ", " << c.y << " on " << c.size;
        EXPECT_EQ(tap.clicked, c.clicked) << c.x << ", " << c.y << " on " << c.size;
    }
}

TEST(ScreenHitTest, ATapOffTheScreenIsAMiss) {
    testutil::TempDir dir;
    std::ofstream(dir / "scene.json") << kScene;
    std::ofstream(dir / "input.json") << R"([{"at": 0.1, "tapAt": [700, 10]}])";
    auto r =
        testutil::RunDinopark({"run", "--scene-file", (dir / "scene.json").string(), "--seconds",
                               "0.3", "--size", "640x360", "--input", (dir / "input.json").string(),
                               "--trace", "-", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"input.miss\""), std::string::npos);
    EXPECT_EQ(r.out.find("\"input.hit\""), std::string::npos);
}

}  // namespace
