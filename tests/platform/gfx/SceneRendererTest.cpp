// What the renderer shows, checked on pictures `dinopark shot` makes
// offscreen: properties a player would notice, not golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/Shots.h"

namespace {

using testutil::Region;
using testutil::Shot;
using testutil::Shots;

bool Dark(int r, int g, int b) {
    return r + g + b < 150;
}

// Two buttons on a light screen-space panel, each with a dark caption.
const char* kButtons = R"({"name": "Buttons", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.9, 0.9, 0.9, 1]}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
   {"name": "Left", "components": [
     {"type": "UIRect", "size": [300, 120], "anchoredPosition": [-250, 0]},
     {"type": "Image", "color": [0.55, 0.75, 0.95, 1]}, {"type": "Button"}],
    "children": [{"name": "Text", "components": [
      {"type": "Text", "text": "Park", "fontSize": 48, "color": [0, 0, 0, 1]}]}]},
   {"name": "Right", "components": [
     {"type": "UIRect", "size": [300, 120], "anchoredPosition": [250, 0]},
     {"type": "Image", "color": [0.55, 0.75, 0.95, 1]}, {"type": "Button"}],
    "children": [{"name": "Text", "components": [
      {"type": "Text", "text": "Kolejki górskie", "fontSize": 40, "color": [0, 0, 0, 1]}]}]}
 ]}
]})";

// The canvas is 720 units high: at 1280 x 720 one unit is one pixel, and
// the buttons' boxes are centred 250 pixels left and right of the middle.
TEST(SceneRendererTest, ButtonCaptionsHaveInkInsideTheButtonsOnly) {
    Shots shots;
    bool taken = shots.Take(kButtons, "0", 1280, 720);
    SKIP_WITHOUT_GRAPHICS(shots);
    ASSERT_TRUE(taken) << shots.Result().err;
    Shot shot = shots.Load("0");
    ASSERT_EQ(shot.Width(), 1280);
    const Region left{240, 300, 540, 420};
    const Region right{740, 300, 1040, 420};
    const Region between{560, 300, 720, 420};
    const Region above{240, 100, 1040, 250};
    for (const Region& button : {left, right}) {
        int ink = shot.Count(button, Dark);
        EXPECT_GT(ink, 400) << "caption of the button at x " << button.x0;
        // The button's own colour fills the rest of its box.
        EXPECT_GT(
            shot.Count(button, [](int r, int g, int b) { return b > 200 && r < 170 && g > 150; }),
            20000);
    }
    EXPECT_EQ(shot.Count(between, Dark), 0);
    EXPECT_EQ(shot.Count(above, Dark), 0);
}

// Four buttons with the same four tints (normal red, highlighted green,
// pressed blue, disabled yellow) on white images, the last not usable; a
// vertical scroll bar at the top of its track and a horizontal one at the end
// of its track, each handle a share of the track.
const char* kControls = R"({"name": "Controls", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.85, 0.85, 0.85, 1]}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
   {"name": "Rest", "components": [{"type": "UIRect", "size": [200, 120], "anchoredPosition": [-450, 100]},
     {"type": "Image"}, {"type": "Button", "normalColor": [1, 0, 0, 1], "highlightedColor": [0, 1, 0, 1],
      "pressedColor": [0, 0, 1, 1], "disabledColor": [1, 1, 0, 1]}]},
   {"name": "Hover", "components": [{"type": "UIRect", "size": [200, 120], "anchoredPosition": [-150, 100]},
     {"type": "Image"}, {"type": "Button", "normalColor": [1, 0, 0, 1], "highlightedColor": [0, 1, 0, 1],
      "pressedColor": [0, 0, 1, 1], "disabledColor": [1, 1, 0, 1]}]},
   {"name": "Hold", "components": [{"type": "UIRect", "size": [200, 120], "anchoredPosition": [150, 100]},
     {"type": "Image"}, {"type": "Button", "normalColor": [1, 0, 0, 1], "highlightedColor": [0, 1, 0, 1],
      "pressedColor": [0, 0, 1, 1], "disabledColor": [1, 1, 0, 1]}]},
   {"name": "Off", "components": [{"type": "UIRect", "size": [200, 120], "anchoredPosition": [450, 100]},
     {"type": "Image"}, {"type": "Button", "interactable": false, "normalColor": [1, 0, 0, 1],
      "highlightedColor": [0, 1, 0, 1], "pressedColor": [0, 0, 1, 1], "disabledColor": [1, 1, 0, 1]}]},
   {"name": "Down", "components": [{"type": "UIRect", "size": [30, 400], "anchoredPosition": [600, -100]},
     {"type": "ScrollBar", "value": 0, "size": 0.25}]},
   {"name": "Across", "components": [{"type": "UIRect", "size": [400, 30], "anchoredPosition": [0, -250]},
     {"type": "ScrollBar", "value": 1, "size": 0.5}]}
 ]}
]})";

// The pointer rests on Hover (0.1 s), goes down on Hold and stays down
// (0.3 s), lets go (0.5 s), then rests on Off (0.7 s).
TEST(SceneRendererTest, ButtonsShowTheirStateAndScrollBarsTheirPlace) {
    Shots shots;
    std::string input = shots.Write("input.json", R"([{"at": 0.1, "gaze": "/Canvas/Hover"},
      {"at": 0.3, "press": "/Canvas/Hold"}, {"at": 0.5, "release": true},
      {"at": 0.7, "gaze": "/Canvas/Off"}])");
    bool taken = shots.Take(kControls, "0.2,0.4,0.6,0.8", 1280, 720, {"--input", input});
    SKIP_WITHOUT_GRAPHICS(shots);
    ASSERT_TRUE(taken) << shots.Result().err;
    enum Tint { Red, Green, Blue, Yellow };
    auto is = [](Tint t) {
        return [t](int r, int g, int b) {
            const bool hi[3] = {r > 200, g > 200, b > 200};
            const bool lo[3] = {r < 60, g < 60, b < 60};
            switch (t) {
                case Red:
                    return hi[0] && lo[1] && lo[2];
                case Green:
                    return lo[0] && hi[1] && lo[2];
                case Blue:
                    return lo[0] && lo[1] && hi[2];
                case Yellow:
                    return hi[0] && hi[1] && lo[2];
            }
            return false;
        };
    };
    // The buttons' boxes: 200 x 120 pixels around x 190, 490, 790, 1090, y 260.
    auto box = [](int i) { return Region{100 + 300 * i, 210, 280 + 300 * i, 310}; };
    struct Moment {
        const char* at;
        Tint rest, hover, hold, off;
    };
    const Moment moments[] = {
        {"0.2", Red, Green, Red, Yellow},  // resting on Hover: highlighted
        {"0.4", Red, Red, Blue, Yellow},   // held down on Hold: pressed
        {"0.6", Red, Red, Green, Yellow},  // let go, still over it: highlighted
        {"0.8", Red, Red, Red, Yellow},    // over the disabled one: it stays disabled
    };
    for (const Moment& m : moments) {
        Shot shot = shots.Load(m.at);
        const Tint tints[4] = {m.rest, m.hover, m.hold, m.off};
        for (int i = 0; i < 4; ++i) {
            const Region r = box(i);
            EXPECT_EQ(shot.Count(r, is(tints[i])), (r.x1 - r.x0) * (r.y1 - r.y0))
                << "at " << m.at << " s, button " << i;
        }
    }
    // Scroll bars: the handle is light, the rest of the track darker than the
    // background.
    Shot shot = shots.Load("0.2");
    auto light = [](int r, int g, int b) { return r > 210 && g > 210 && b > 210; };
    auto track = [](int r, int g, int b) { return r < 170 && g < 170 && b < 170 && r > 60; };
    // Down: x 1225..1255, y 260..660; value 0 with a quarter share: the top 100 pixels.
    EXPECT_EQ(shot.Count({1230, 265, 1250, 355}, light), 20 * 90) << "handle at the top";
    EXPECT_EQ(shot.Count({1230, 370, 1250, 655}, track), 20 * 285) << "track below it";
    // Across: x 440..840, y 595..625; value 1 with half the track: the right half.
    EXPECT_EQ(shot.Count({645, 600, 835, 620}, light), 190 * 20) << "handle at the end";
    EXPECT_EQ(shot.Count({445, 600, 635, 620}, track), 190 * 20) << "track before it";
}

// A scene with the VR set-up: the display-mode script switches the rigs and
// the device, the reticle is the gaze's; a cube close ahead shows parallax.
std::string VrScene(const std::string& background) {
    return R"({"name": "Stereo", "objects": [
 {"name": "DisplayMode", "components": [{"type": "VR_Park", "PlayerVR": "/PlayerVR", "Player3D": "/Player3D"}]},
 {"name": "PlayerVR", "active": false, "children": [
   {"name": "VRCamera", "tag": "MainCamera", "components": [
     {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": )" +
           background + R"(}],
    "children": [{"name": "Reticle", "active": false, "components": [{"type": "GazeReticle"}]}]}]},
 {"name": "Player3D", "children": [{"name": "Camera3D", "components": [{"type": "Camera"}]}]},
 {"name": "Box", "position": [0.35, 0, 1.2], "scale": [0.3, 0.3, 0.3], "components": [
   {"type": "MeshRenderer", "mesh": "Cube", "material": {"shader": "Unlit", "color": [1, 0.3, 0.1, 1]}}]},
 {"name": "Canvas", "position": [-1.5, 1.2, 3], "scale": [0.01, 0.01, 0.01], "components": [
   {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "GraphicRaycaster"}], "children": [
   {"name": "Button", "components": [{"type": "UIRect", "size": [40, 20]},
     {"type": "Image", "color": [0.2, 0.4, 1, 1]}, {"type": "Button"}]}]}
]})";
}

TEST(SceneRendererTest, VrModeShowsTwoEyesWithABlackDivider) {
    Shots shots;
    bool taken =
        shots.Take(VrScene("[0.5, 0.6, 0.7, 1]"), "1", 1280, 720, {"--pref", "PrefVRMode=1"});
    SKIP_WITHOUT_GRAPHICS(shots);
    ASSERT_TRUE(taken) << shots.Result().err;
    Shot shot = shots.Load("1");
    // The divider: the middle columns are black from top to bottom.
    EXPECT_EQ(shot.Count({639, 0, 641, 720}, [](int r, int g, int b) { return r + g + b > 0; }), 0);
    // Each eye sees the background.
    EXPECT_GT(shot.MeanBrightness({200, 300, 440, 420}), 100.0);
    EXPECT_GT(shot.MeanBrightness({840, 300, 1080, 420}), 100.0);
    // The cube sits at a different place in each eye: the halves differ.
    int differing = 0;
    for (int y = 0; y < 720; ++y) {
        for (int x = 0; x < 640; ++x) {
            const auto* a = shot.At(x, y);
            const auto* b = shot.At(x + 640, y);
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
        }
    }
    EXPECT_GT(differing, 2000);
    // The lens pass leaves the corners of each eye black.
    EXPECT_LT(shot.MeanBrightness({0, 0, 20, 20}), 1.0);
    EXPECT_LT(shot.MeanBrightness({1260, 700, 1280, 720}), 1.0);
}

// Each eye's view is centred behind its lens: a spot far straight ahead lies
// at the lens centre of each half, wherever the viewer's lenses sit over the
// phone's screen, with or without the lens correction (it bends the picture
// about that centre).
TEST(SceneRendererTest, EachEyeIsCentredBehindItsLens) {
    const std::string scene = VrScene("[0, 0, 0, 1]");
    const std::string far =
        R"({"name": "Far", "position": [0, 0, 150], "scale": [3, 3, 3], "components": [
   {"type": "MeshRenderer", "mesh": "Sphere", "material": {"shader": "Unlit", "color": [1, 1, 1, 1]}}]},)";
    // The far spot replaces the near box; the rest of the VR set-up stays.
    std::string withFar = scene;
    withFar.replace(withFar.find(R"( {"name": "Box")"), 0, far);
    withFar.replace(withFar.find(R"("color": [1, 0.3, 0.1, 1])"), 25, R"("color": [0, 0, 0, 1])");
    struct Case {
        const char* lensMm;
        const char* screenMm;
        bool corrected;
        double leftX;  // where the left lens centre falls across the 1280 x 720 picture
    };
    const Case cases[] = {
        {"64", "120", false, 320.0 * (1.0 - 2.0 * 64 / 120 + 1.0)},  // a little outwards
        {"60", "120", false, 320.0},                                 // the middle of each half
        {"50", "140", false, 320.0 * (1.0 - 2.0 * 50 / 140 + 1.0)},  // well inwards
        {"50", "140", true, 320.0 * (1.0 - 2.0 * 50 / 140 + 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lensMm) + " mm lenses over " + c.screenMm + " mm" +
                     (c.corrected ? ", corrected" : ""));
        Shots shots;
        std::vector<std::string> extra = {
            "--pref", "PrefVRMode=1",
            "--set",  std::string("display.lens_separation_mm=") + c.lensMm,
            "--set",  std::string("display.screen_width_mm=") + c.screenMm};
        if (!c.corrected) {
            extra.insert(extra.end(), {"--set", "display.lens_k1=0", "--set", "display.lens_k2=0"});
        }
        bool taken = shots.Take(withFar, "0.5", 1280, 720, extra);
        SKIP_WITHOUT_GRAPHICS(shots);
        ASSERT_TRUE(taken) << shots.Result().err;
        Shot shot = shots.Load("0.5");
        // The centroid of the white spot in each half.
        for (int e = 0; e < 2; ++e) {
            double sumX = 0, sumY = 0;
            int n = 0;
            for (int y = 0; y < 720; ++y) {
                for (int x = e * 640; x < e * 640 + 640; ++x) {
                    const auto* p = shot.At(x, y);
                    if (p[0] > 128 && p[1] > 128 && p[2] > 128) {
                        sumX += x;
                        sumY += y;
                        ++n;
                    }
                }
            }
            ASSERT_GT(n, 20) << "eye " << e;
            const double want = e == 0 ? c.leftX : 1280.0 - c.leftX;
            EXPECT_NEAR(sumX / n, want - 0.5, 1.5) << "eye " << e;
            EXPECT_NEAR(sumY / n, 359.5, 1.5) << "eye " << e;
        }
    }
}

TEST(SceneRendererTest, ReticleGrowsWhileTheGazeDwells) {
    Shots shots;
    std::string input = shots.Write("input.json", R"([{"at": 0.6, "gaze": "/Canvas/Button"}])");
    bool taken = shots.Take(VrScene("[0, 0, 0, 1]"), "0.5,0.7,1.3,2.2", 1280, 720,
                            {"--pref", "PrefVRMode=1", "--input", input});
    SKIP_WITHOUT_GRAPHICS(shots);
    ASSERT_TRUE(taken) << shots.Result().err;
    // The reticle is the only white near the left eye's centre.
    auto reticle = [&](const std::string& at) {
        return shots.Load(at).Count({280, 320, 360, 400}, [](int r, int g, int b) {
            return r > 150 && g > 150 && b > 150;
        });
    };
    int resting = reticle("0.5");
    int begun = reticle("0.7");
    int later = reticle("1.3");
    int full = reticle("2.2");
    EXPECT_GT(resting, 0) << "the reticle's dot";
    EXPECT_GT(begun, resting);
    EXPECT_GT(later, begun);
    EXPECT_GE(full, later);
}

std::string FadeScene(double alpha) {
    return R"({"name": "Fade", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.8, 0.8, 0.8, 1]}]},
 {"name": "Sign", "position": [0, 0, 4], "scale": [3, 2, 1], "components": [
   {"type": "MeshRenderer", "mesh": "Quad", "material": {"shader": "Unlit", "color": [1, 1, 1, 1]}}]},
 {"name": "Fader", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [
   {"name": "Black", "components": [{"type": "Image", "color": [0, 0, 0, )" +
           std::to_string(alpha) + R"(]}]}]}
]})";
}

TEST(SceneRendererTest, AFadeAtHalfAlphaHalvesTheMeanBrightness) {
    Shots clear;
    bool taken = clear.Take(FadeScene(0.0), "0");
    SKIP_WITHOUT_GRAPHICS(clear);
    ASSERT_TRUE(taken) << clear.Result().err;
    Shots half;
    ASSERT_TRUE(half.Take(FadeScene(0.5), "0")) << half.Result().err;
    Shots black;
    ASSERT_TRUE(black.Take(FadeScene(1.0), "0")) << black.Result().err;
    Shot a = clear.Load("0");
    double full = a.MeanBrightness(a.All());
    ASSERT_GT(full, 150.0);
    EXPECT_NEAR(half.Load("0").MeanBrightness(a.All()) / full, 0.5, 0.03);
    EXPECT_LT(black.Load("0").MeanBrightness(a.All()), 1.0);
}

// Dinosaurs (layer 11) are drawn up to 80 m by CameraCullingDistance; other
// layers to the far plane. Colours are unlit, so only fog dims them.
const char* kCulling = R"({"name": "Culling", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]},
   {"type": "CameraCullingDistance"}]},
 {"name": "NearDino", "layer": 11, "position": [-12, 0, 70], "scale": [8, 8, 8], "components": [
   {"type": "MeshRenderer", "mesh": "Cube", "material": {"shader": "Unlit", "color": [1, 0, 0, 1]}}]},
 {"name": "FarDino", "layer": 11, "position": [0, 0, 90], "scale": [8, 8, 8], "components": [
   {"type": "MeshRenderer", "mesh": "Cube", "material": {"shader": "Unlit", "color": [0, 1, 0, 1]}}]},
 {"name": "FarRock", "layer": 0, "position": [14, 0, 90], "scale": [8, 8, 8], "components": [
   {"type": "MeshRenderer", "mesh": "Cube", "material": {"shader": "Unlit", "color": [0, 0, 1, 1]}}]}
]})";

TEST(SceneRendererTest, ALayerBeyondItsCullDistanceIsAbsent) {
    Shots shots;
    bool taken = shots.Take(kCulling, "0.5");
    SKIP_WITHOUT_GRAPHICS(shots);
    ASSERT_TRUE(taken) << shots.Result().err;
    Shot shot = shots.Load("0.5");
    auto count = [&](int channel) {
        return shot.Count(shot.All(), [channel](int r, int g, int b) {
            int c[3] = {r, g, b};
            return c[channel] > 12 && c[channel] > 2 * (r + g + b - c[channel]);
        });
    };
    EXPECT_GT(count(0), 200) << "the dinosaur within 80 m";
    EXPECT_EQ(count(1), 0) << "the dinosaur beyond 80 m";
    EXPECT_GT(count(2), 200) << "the rock at the same distance, on a layer without a limit";
}

// A model or a texture that cannot be had: the scene still runs, the object
// shows magenta (not its own colour) and one message names it and the file.
TEST(SceneRendererTest, WhatCannotBeHadShowsMagentaAndIsNamedOnce) {
    struct Case {
        const char* object;  // the broken object, 4 m ahead
        const char* path;
        const char* file;
    };
    const Case cases[] = {
        {R"({"name": "Statue", "position": [0, 0, 4], "components": [
            {"type": "MeshRenderer", "mesh": "models/NoSuchStatue", "material": {"color": [0, 1, 0, 1]}}]})",
         "/Statue", "NoSuchStatue.json"},
        {R"({"name": "Sign", "position": [0, 0, 4], "components": [
            {"type": "MeshRenderer", "mesh": "Cube",
             "material": {"color": [0, 1, 0, 1], "mainTexture": "signs/NoSuchSign"}}]})",
         "/Sign", "assets/textures/signs/NoSuchSign.png"},
        {R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Poster", "components": [{"type": "UIRect", "size": [300, 200]},
              {"type": "Image", "color": [0, 1, 0, 1], "picture": "posters/NoSuchPoster"}]}]})",
         "/Canvas/Poster", "assets/textures/posters/NoSuchPoster.png"},
        {R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Photo", "components": [{"type": "UIRect", "size": [300, 200]},
              {"type": "RawImage", "color": [0, 1, 0, 1], "texture": "photos/NoSuchPhoto"}]}]})",
         "/Canvas/Photo", "assets/textures/photos/NoSuchPhoto.png"},
    };
    for (const Case& c : cases) {
        Shots shots;
        bool taken = shots.Take(std::string(R"({"name": "Broken", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]}, )") +
                                    c.object + "]}",
                                "0.2");
        SKIP_WITHOUT_GRAPHICS(shots);
        ASSERT_TRUE(taken) << c.path << ": " << shots.Result().err;
        const std::string& err = shots.Result().err;
        size_t first = err.find(std::string(c.path) + ":");
        ASSERT_NE(first, std::string::npos) << err;
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        EXPECT_EQ(err.find(c.file, err.find(c.file) + 1), std::string::npos)
            << "one message: " << err;
        Shot shot = shots.Load("0.2");
        EXPECT_GT(shot.Count(shot.All(),
                             [](int r, int g, int b) { return r > 200 && b > 200 && g < 60; }),
                  500)
            << c.path;
        EXPECT_EQ(shot.Count(shot.All(), [](int r, int g, int) { return g > 200 && r < 60; }), 0)
            << c.path << ": the green of its own colour is not drawn";
    }
}

TEST(SceneRendererTest, APictureSizeBeyondTheLimitIsRefused) {
    Shots shots;
    shots.Take(kButtons, "0", 20000, 10);
    EXPECT_EQ(shots.Result().exitCode, 2);
    EXPECT_NE(shots.Result().err.find("--size"), std::string::npos) << shots.Result().err;
}

}  // namespace
