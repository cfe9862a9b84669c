// `dinopark play` in a window on a virtual display: a click from the input
// script lands on a button by its pixel, the run quits in order after its
// seconds (or when the window is closed) with the preferences saved, and the
// window keeps working whatever a player does to it: any size, 1 x 1,
// minimised and restored, the whole screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/Subprocess.h"
#include "common/TempDir.h"
#include "common/VirtualDisplay.h"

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

TEST(PlayTest, AClickLandsAndTheRunQuitsInOrderWithThePreferencesSaved) {
    std::string xvfb = testutil::FindProgram("xvfb-run");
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

// A blue screen with a red square in the top right corner and a green one in
// the bottom left, anchored there: where the squares are shows the size the
// interface was laid out for, the blue how far the picture reaches. The red
// square is a button that hides the green one. Going to the
// background schedules two notifications (NotificationTest).
const char* kCorners = R"({"name": "Corners", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1]}]},
 {"name": "Background", "components": [{"type": "NotificationTest"}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
   {"name": "TopRight", "components": [
     {"type": "UIRect", "size": [80, 80], "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1]},
     {"type": "Image", "color": [1, 0, 0, 1]},
     {"type": "Button", "onClick": [{"target": "/Canvas/BottomLeft", "method": "SetActive", "arg": false}]}]},
   {"name": "BottomLeft", "components": [
     {"type": "UIRect", "size": [80, 80], "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0]},
     {"type": "Image", "color": [0, 1, 0, 1]}]}
 ]}
]})";

bool Near(const std::uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
}

// The picture fills `width` x `height` and the interface is laid out for it:
// the corner squares in the corners, blue in the middle and along the edges.
bool FillsTheWindow(const testutil::WindowPicture& p, int width, int height) {
    if (p.width != width || p.height != height) {
        return false;
    }
    return Near(p.At(width - 2, 1), 255, 0, 0) && Near(p.At(1, height - 2), 0, 255, 0) &&
           Near(p.At(width / 2, height / 2), 0, 0, 255) &&
           Near(p.At(width - 2, height - 2), 0, 0, 255) && Near(p.At(1, 1), 0, 0, 255);
}

// `dinopark play` of kCorners on its own virtual display.
class PlayWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!display.Usable()) {
            GTEST_SKIP() << "no X server for a window: " << display.Why();
        }
        std::ofstream(dir / "scene.json") << kCorners;
    }

    // Starts play with `extra` options and finds its window `w`; 0 when none
    // shows (the test is then skipped where no window with OpenGL ES 3.0 can
    // be had, else failed).
    void Start(std::vector<std::string> extra, ::Window& w) {
        std::vector<std::string> args = {"play", "--scene-file", (dir / "scene.json").string(),
                                         "--data-dir", (dir / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        play = std::make_unique<testutil::Process>(
            DP_DINOPARK_EXE, args, std::vector<std::string>{"DISPLAY=" + display.Name()});
        w = display.FindWindow("Dino Park VR");
        if (!w) {
            auto r = play->Wait(30.0);
            if (r.err.find("cannot draw") != std::string::npos) {
                GTEST_SKIP() << "no window with OpenGL ES 3.0 on this machine: " << r.err;
            }
            ADD_FAILURE() << "no window; exit " << r.exitCode << ": " << r.err;
        }
    }

    bool ShowsFilled(::Window w, int width, int height) {
        return testutil::VirtualDisplay::WaitFor(
            20.0, [&] { return FillsTheWindow(display.Capture(w), width, height); });
    }

    testutil::VirtualDisplay display;
    testutil::TempDir dir;
    std::unique_ptr<testutil::Process> play;
};

TEST_F(PlayWindowTest, ThePictureAndTheInterfaceFollowEverySizeDownToOnePixel) {
    ::Window w = 0;
    Start({"--size", "400x300", "--seconds", "120"}, w);
    if (!w) {
        return;
    }
    EXPECT_TRUE(ShowsFilled(w, 400, 300)) << "at the size asked for";
    struct Step {
        int width, height;
    };
    // Wider than high, one pixel, higher than wide, one pixel again, large.
    for (Step s : {Step{600, 200}, Step{1, 1}, Step{300, 400}, Step{1, 1}, Step{900, 700}}) {
        display.Resize(w, s.width, s.height);
        if (s.width == 1) {
            // Nothing to see in one pixel; the game must just keep going.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            ASSERT_TRUE(play->Running()) << play->Wait(1).err;
            continue;
        }
        EXPECT_TRUE(ShowsFilled(w, s.width, s.height)) << s.width << " x " << s.height;
    }
    // The game's idea of the screen followed too: a click on the red square
    // at its new place is a click on its button.
    display.Click(w, 900 - 10, 10);
    EXPECT_TRUE(testutil::VirtualDisplay::WaitFor(20.0, [&] {
        return Near(display.Capture(w).At(1, 700 - 2), 0, 0, 255);
    })) << "the click hides the green square";
    display.Close(w);
    auto r = play->Wait(60.0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("preferences saved"), std::string::npos)
        << "closing quits in order: " << r.err;
}

TEST_F(PlayWindowTest, MinimisingSendsTheGameToTheBackgroundAndRestoringBringsItBack) {
    ::Window w = 0;
    Start({"--size", "400x300", "--seconds", "120"}, w);
    if (!w) {
        return;
    }
    ASSERT_TRUE(ShowsFilled(w, 400, 300));
    const auto notifications = dir / "data" / "notifications.json";
    EXPECT_FALSE(std::filesystem::exists(notifications)) << "nothing scheduled while in front";

    auto scheduled = [&] {
        return testutil::VirtualDisplay::WaitFor(20.0, [&] {
            return testutil::ReadAll(notifications).find("tit10") != std::string::npos;
        });
    };
    display.SetMinimised(w, true);
    // In the background the game's pause handler schedules its reminders.
    EXPECT_TRUE(scheduled()) << play->ErrSoFar();
    std::filesystem::remove(notifications);
    display.SetMinimised(w, false);
    // Back in front it draws again and follows the window...
    display.Resize(w, 500, 250);
    EXPECT_TRUE(ShowsFilled(w, 500, 250));
    EXPECT_FALSE(std::filesystem::exists(notifications));
    // ... and it was resumed: the next trip to the background pauses it again.
    display.SetMinimised(w, true);
    EXPECT_TRUE(scheduled()) << play->ErrSoFar();
    display.SetMinimised(w, false);
    display.Close(w);
    auto r = play->Wait(60.0);
    EXPECT_EQ(r.exitCode, 0) << r.err;

    auto listed = testutil::RunDinopark({"notifications", "--data-dir", (dir / "data").string()});
    EXPECT_NE(listed.out.find("tit5"), std::string::npos) << listed.out << listed.err;
}

TEST_F(PlayWindowTest, FullscreenCoversTheWholeScreen) {
    ::Window w = 0;
    Start({"--fullscreen", "--seconds", "120"}, w);
    if (!w) {
        return;
    }
    int x = -1, y = -1, width = 0, height = 0;
    ASSERT_TRUE(display.Geometry(w, x, y, width, height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 1024) << "the virtual screen's width";
    EXPECT_EQ(height, 768);
    EXPECT_TRUE(ShowsFilled(w, 1024, 768));
    display.Close(w);
    EXPECT_EQ(play->Wait(60.0).exitCode, 0);
}

// The X server ending under the game (a crash, a logout) is a quit the player did not ask
// for: the game saves as on a normal quit and exits 1 with one message.
TEST_F(PlayWindowTest, TheDisplayGoingAwaySavesAndExitsWithOneMessage) {
    ::Window w = 0;
    Start({"--pref", "PlayerName=Ala"}, w);
    if (!w) {
        return;
    }
    ASSERT_TRUE(testutil::VirtualDisplay::WaitFor(
        20.0, [&] { return play->ErrSoFar().find("dinopark: playing on") != std::string::npos; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display.Stop();
    auto r = play->Wait(30.0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string told = "dinopark: the display went away after ";
    EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(told), r.err.rfind(told)) << r.err;
    EXPECT_EQ(r.err.find("XIO"), std::string::npos) << "not Xlib's own exit: " << r.err;
    auto prefs = nlohmann::json::parse(testutil::ReadAll(dir / "data" / "prefs.json"));
    EXPECT_EQ(prefs["PlayerName"], "Ala") << prefs.dump();
}

}  // namespace
