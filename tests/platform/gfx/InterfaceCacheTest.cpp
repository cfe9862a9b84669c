// The interface's geometry is made again only when something it shows
// changed, and what is drawn from the kept geometry is what a fresh making
// would draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/OffscreenTarget.h"
#include "platform/gfx/SceneRenderer.h"
#include "platform/host/OffscreenContext.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

using namespace platform;

namespace {

// Each frame is judged two ways: by the number of remakes the renderer reports and by the pixels
// read back. A change must give exactly one remake and a different picture, and the frame after it
// must give no remake.
TEST(InterfaceCacheTest, ACanvasIsMadeAgainOnlyWhenWhatItShowsChanges) {
    std::string error;
    // Declared before the renderer and the target, so it is destroyed after them and their GL
    // objects never outlive the context.
    auto context = host::OffscreenContext::Create(error);
    if (!context) {
        GTEST_SKIP() << "no OpenGL ES 3.0: " << error;
    }
    testutil::TestWorld world;
    SceneObject* eye = SceneObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<Canvas>();
    SceneObject* panel = SceneObject::Create("Panel", root);
    panel->AddComponent<UIRect>()->SetSize({400, 200});
    Image* image = panel->AddComponent<Image>();
    image->SetColor(Color{0.2f, 0.3f, 0.8f, 1.0f});
    SceneObject* caption = SceneObject::Create("Caption", panel);
    Text* text = caption->AddComponent<Text>();
    text->SetText("Park");
    text->SetFontSize(48);
    world.Step();

    gfx::SceneRenderer renderer;
    gfx::OffscreenTarget target;
    // The resize runs only if the renderer started, so the message shown belongs to the step that
    // failed.
    ASSERT_TRUE(renderer.Init({}, error) && target.Resize(320, 180, error)) << error;
    std::vector<std::uint8_t> pixels;
    // Every call overwrites the pixels, so a caller that wants to compare two frames has to copy
    // the earlier one first.
    auto frame = [&] {
        renderer.Render(320, 180, target.Framebuffer());
        target.Read(pixels);
        return renderer.Stats().interfaceRemakes;
    };
    EXPECT_EQ(frame(), 1) << "made the first time";
    const std::vector<std::uint8_t> first = pixels;
    EXPECT_EQ(frame(), 0);
    EXPECT_TRUE(pixels == first) << "drawn again from what was kept";

    auto* group = root->AddComponent<CanvasGroup>();
    SceneObject* added = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up, so their order matters: text is changed before the caption is hidden,
    // and colour, place and size before the image is disabled. Later on, those changes would no
    // longer show.
    const std::vector<Case> cases = {
        {"text", [&] { text->SetText("Rides"); }},
        {"colour", [&] { image->SetColor(Color{0.8f, 0.3f, 0.2f, 1.0f}); }},
        {"place", [&] { panel->SetLocalPosition({40.0f, 0.0f, 0.0f}); }},
        {"size", [&] { panel->GetComponent<UIRect>()->SetSize({200, 100}); }},
        {"group opacity", [&] { group->SetAlpha(0.5f); }},
        {"object hidden", [&] { caption->SetActive(false); }},
        {"component disabled", [&] { image->SetEnabled(false); }},
        {"object added",
         [&] {
             added = SceneObject::Create("Badge", root);
             added->AddComponent<Image>();
         }},
    };
    // Takes up whatever adding the group caused, so that the first case counts only its own
    // remake.
    frame();
    for (const Case& c : cases) {
        // Holds the last frame of the case before, or the uncounted frame above for the first
        // case.
        std::vector<std::uint8_t> before = pixels;
        c.change();
        EXPECT_EQ(frame(), 1) << c.what;
        EXPECT_TRUE(pixels != before) << c.what << " shows";
        EXPECT_EQ(frame(), 0) << c.what << ", the frame after";
    }
}

}  // namespace
