// The ray-cast and drag views: what the player's view ray and drags on
// interface objects turn into.
#include <gtest/gtest.h>

#include "common/TestWorld.h"
#include "crosspromotion/framework/BaseApplication.h"
#include "crosspromotion/framework/DragView.h"
#include "crosspromotion/framework/DropView.h"
#include "crosspromotion/framework/RaycastView.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UIRect.h"

using namespace platform;
using namespace CrossPromotion;

namespace {

// Keeps only names with an @, the mark between a view's prefix and its event, so the scene's load
// and start stay out of the list.
class Listener : public Controller<> {
  public:
    std::vector<std::string> heard;
    void OnNotification(const std::string& p_event, Component*, NotificationData&) override {
        if (p_event.find('@') != std::string::npos) {
            heard.push_back(p_event);
        }
    }
};

// There is a single listener on the application's object, so every notification appears once and
// whole lists can be compared.
class ViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneObject* app = SceneObject::Create("App");
        app->AddComponent<BaseApplication<>>();
        listener = app->AddComponent<Listener>();
    }
    testutil::TestWorld world;
    Listener* listener = nullptr;
};

TEST_F(ViewsTest, TheViewRayHoversPressesAndClicksItsColliders) {
    SceneObject* eye = SceneObject::Create("Eye");
    // Marks this camera as the main one, whose view the ray is expected to follow.
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    SceneObject* target = SceneObject::Create("Target");
    // Five units straight ahead of the unturned camera, so the first frame already reports the
    // hover.
    target->SetPosition({0, 0, 5});
    target->AddComponent<BoxCollider>();
    target->AddComponent<RaycastView>()->notification = "r";
    world.Step();
    EXPECT_EQ(listener->heard, std::vector<std::string>{"r@over"});

    listener->heard.clear();
    Pointer::Touch().Press();
    // Two frames pressed give two holds after the press itself.
    world.Step(2);
    Pointer::Touch().Release();
    world.Step();
    EXPECT_EQ(listener->heard,
              (std::vector<std::string>{"r@down", "r@hold", "r@hold", "r@up", "r@click"}));

    listener->heard.clear();
    // A quarter turn about the vertical axis takes the collider out of the ray, which ends the
    // hover.
    eye->SetEulerAngles({0, 90, 0});  // looks away
    world.Step();
    EXPECT_EQ(listener->heard, std::vector<std::string>{"r@out"});
}

TEST_F(ViewsTest, ADragShowsAPreviewDimsTheOriginalAndRestoresItAtTheEnd) {
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UIRect>();
    SceneObject* card = SceneObject::Create("Card", canvas);
    card->AddComponent<UIRect>()->SetSize({40, 60});
    auto* drag = card->AddComponent<DragView>();
    drag->notification = "d";
    // With the preview on, a copy follows the drag while the original stays in place, dimmed to
    // the alpha set below.
    drag->usePreview = true;
    drag->hide = true;
    drag->alpha = 0.25f;
    SceneObject* slot = SceneObject::Create("Slot", canvas);
    slot->AddComponent<DropView>()->notification = "s";
    world.Step();

    // The event is filled by hand and passed to the handlers directly, so no real pointer takes
    // part.
    PointerEventData event;
    event.dragObject = card;
    drag->OnBeginDrag(event);
    // The preview is looked up under the canvas, beside the card and not inside it.
    SceneObject* preview = canvas->FindChild("drag-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetComponent<UIRect>()->Size(), glm::vec2(40, 60));
    // The preview must let rays through, or it would cover the slot beneath the pointer and keep
    // the drop from reaching it.
    EXPECT_FALSE(preview->GetComponent<CanvasGroup>()->BlocksRaycasts());
    // The test gave the card no CanvasGroup, so beginning the drag has to supply one.
    EXPECT_EQ(card->GetComponent<CanvasGroup>()->Alpha(), 0.25f);
    drag->OnDrag(event);
    // The drop comes before the end of the drag, and the expected list below fixes that order.
    slot->GetComponent<DropView>()->OnDrop(event);
    drag->OnEndDrag(event);
    world.Step();
    EXPECT_EQ(canvas->FindChild("drag-preview"), nullptr);
    // The card returns to full opacity once the drag is over.
    EXPECT_EQ(card->GetComponent<CanvasGroup>()->Alpha(), 1.0f);
    EXPECT_EQ(listener->heard,
              (std::vector<std::string>{"d@drag-starts", "d@drag", "s@drop", "d@drag-end"}));
}

}  // namespace
