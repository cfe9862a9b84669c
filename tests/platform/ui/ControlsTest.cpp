/*
 * Exercises the UI controls one by one: what their setters put on the trace, how they fit values
 * into range, when they notify listeners, and how scene data builds and wires them. Most tests add
 * a component to a new object, call it directly and read it back, with no frame stepped. The last
 * test goes the whole way from a JSON scene through loading and a pointer tap to the bound method.
 * The fixture supplies a new world for each test, so objects and trace events do not carry over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "common/TestWorld.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/DropDown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

using namespace platform;
using nlohmann::json;

namespace {

class ControlsTest : public ::testing::Test {
  protected:
    SceneObject* Make(const char* name) { return SceneObject::Create(name); }
    testutil::TestWorld world;
};

// The rows share three components and depend on their order. "same text" needs the row before it
// to have set "Park", "fill already full" needs the 7.0 that was cut to 1, and "hue only" needs
// the opacity of 0.5 that is already in place.
TEST_F(ControlsTest, ChangesShowOnTheTraceOnlyWhenTheyChangeSomething) {
    auto* text = Make("Caption")->AddComponent<Text>();
    auto* image = Make("Fill")->AddComponent<Image>();
    auto* group = Make("Panel")->AddComponent<CanvasGroup>();
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* event;
        json fields;  // null: nothing traced
    };
    const Case cases[] = {
        {"text",
         [&] { text->SetText("Park"); },
         "ui.text",
         {{"path", "/Caption"}, {"text", "Park"}}},
        {"same text", [&] { text->SetText("Park"); }, "ui.text", nullptr},
        {"fill",
         [&] { image->SetFillAmount(0.25f); },
         "ui.fill",
         {{"path", "/Fill"}, {"value", 0.25}}},
        {"fill above 1 is full",
         [&] { image->SetFillAmount(7.0f); },
         "ui.fill",
         {{"path", "/Fill"}, {"value", 1.0}}},
        {"fill already full", [&] { image->SetFillAmount(1.0f); }, "ui.fill", nullptr},
        {"image opacity",
         [&] {
             image->SetColor({1, 1, 1, 0.5f});
         },
         "ui.alpha",
         {{"path", "/Fill"}, {"value", 0.5}}},
        {"hue only",
         [&] {
             image->SetColor({1, 0, 0, 0.5f});
         },
         "ui.alpha", nullptr},
        {"group opacity",
         [&] { group->SetAlpha(0.0f); },
         "ui.alpha",
         {{"path", "/Panel"}, {"value", 0.0}}},
        {"group not usable",
         [&] { group->SetInteractable(false); },
         "ui.interactable",
         {{"path", "/Panel"}, {"value", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before the change limits the events to those of this row, which is what makes
        // the count of exactly one meaningful.
        world.trace.Clear();
        c.change();
        auto events = world.trace.Named(c.event);
        if (c.fields.is_null()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].fields, c.fields);
        }
    }
    // The last colour change raised no opacity event, yet the new hue must still have been stored.
    EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 0.5f}));
}

TEST_F(ControlsTest, ValuesAreFittedAndEachChangeNotifiesOnce) {
    auto* slider = Make("Slider")->AddComponent<Slider>();
    slider->SetRange(0.0f, 100.0f);
    auto* bar = Make("Bar")->AddComponent<ScrollBar>();
    // Five steps divide 0 to 1 into quarters, and a value goes to the nearest: 0.3 / 0.25 = 1.2
    // gives step 1, or 0.25, while 0.4 / 0.25 = 1.6 gives step 2, or 0.5.
    bar->SetNumberOfSteps(5);  // 0, 0.25, 0.5, 0.75, 1
    int sliderCalls = 0;
    int barCalls = 0;
    slider->onValueChanged.AddListener([&] { ++sliderCalls; });
    bar->onValueChanged.AddListener([&] { ++barCalls; });

    struct Case {
        float in;
        float slider;
        float bar;
    };
    // Both controls get the same inputs. The slider keeps 0.3 as it is within its 0 to 100 range,
    // and the last two inputs fall outside both ranges. Each fitted result differs from the one
    // before, so four inputs must give four notifications.
    for (Case c : {Case{0.3f, 0.3f, 0.25f}, Case{0.4f, 0.4f, 0.5f}, Case{-2.0f, 0.0f, 0.0f},
                   Case{250.0f, 100.0f, 1.0f}}) {
        slider->SetValue(c.in);
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(slider->Value(), c.slider) << c.in;
        EXPECT_FLOAT_EQ(bar->Value(), c.bar) << c.in;
    }
    EXPECT_EQ(sliderCalls, 4);
    EXPECT_EQ(barCalls, 4);
    // The comparison is made on the fitted value: 0.95 / 0.25 = 3.8 rounds to step 4, which is the
    // 1 already held, so listeners are not called.
    bar->SetValue(0.95f);  // the nearest step is still 1
    EXPECT_EQ(barCalls, 4);

    // Turning this on raises no call, since the value of 100 is already whole. Then 41.6 rounds to
    // 42, which is the fifth call, and the silent setter must not add a sixth.
    slider->SetWholeNumbers(true);
    slider->SetValue(41.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 42.0f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.42f);
    slider->SetValueWithoutNotify(7.0f);
    EXPECT_EQ(sliderCalls, 5);
}

TEST_F(ControlsTest, ToggleFlipsOnAClickWhileUsable) {
    SceneObject* o = Make("Sound");
    auto* toggle = o->AddComponent<Toggle>();
    auto* mark = SceneObject::Create("Check", o)->AddComponent<Image>();
    toggle->SetCheckMark(mark);
    // By the time it is assigned, the mark already agrees with the toggle, which starts off. No
    // click is needed to bring them into line.
    EXPECT_FALSE(mark->Enabled());
    // Outside a canvas the pointer needs a collider; a toggle here is clicked directly.
    toggle->OnPointerClick({});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->Enabled());
    // A click on an unusable toggle is ignored, so the state stays on from the first click.
    toggle->SetInteractable(false);
    toggle->OnPointerClick({});
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(ControlsTest, DropDownShowsItsChoiceAndTextInputCountsCharacters) {
    auto* caption = Make("Caption")->AddComponent<Text>();
    auto* drop = Make("Language")->AddComponent<DropDown>();
    drop->SetCaptionText(caption);
    drop->SetOptions({"English", "Polski", "Deutsch"});
    // Setting the options is enough to show the first one in the caption, because the choice
    // starts at index 0.
    EXPECT_EQ(caption->GetText(), "English");
    // An index past the end is pulled back to the last option: 9 becomes 2 with three options.
    drop->SetValue(9);
    EXPECT_EQ(drop->Value(), 2);
    EXPECT_EQ(caption->GetText(), "Deutsch");

    auto* input = Make("Name")->AddComponent<TextInput>();
    // The limit counts characters, not UTF-8 bytes. The first two letters take two bytes each, so
    // a cut after four bytes would keep just "Żó".
    input->SetCharacterLimit(4);
    input->SetText("Żółwik");  // six characters, ten bytes
    EXPECT_EQ(input->GetText(), "Żółw");
}

TEST_F(ControlsTest, SceneDataCreatesControlsWithTheirFieldsAndBindings) {
    auto dir = world.data / "scenes";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the scene is loaded from it.
    std::ofstream(dir / "Ui.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                                        {"type": "GraphicRaycaster"}],
       "children": [
         {"name": "Door", "active": true},
         {"name": "Close", "components": [
            {"type": "Button", "interactable": true,
             "onClick": [{"target": "/Canvas/Door", "method": "SetActive", "arg": false}]},
            {"type": "Image", "fillAmount": 0.5, "color": "#FF000080"},
            {"type": "UIRect", "size": [200, 50]}]}]}]})";
    // The directory and the build table have to be in place before Load, which is given the bare
    // scene name.
    world.Engine().SetScenesDirectory(dir);
    world.Engine().SetBuildTable({"Ui"});
    ASSERT_TRUE(SceneManager::Load("Ui"));
    world.Step();
    SceneObject* close = SceneObject::FindByPath("/Canvas/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->GetComponent<Image>()->FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(close->GetComponent<UIRect>()->Width(), 200.0f);
    // The tap travels through the canvas to the button, whose onClick entry names its target by
    // path, its method by name and its argument. The door going inactive proves that the whole
    // binding was resolved.
    Pointer::Touch().Tap(close);
    EXPECT_FALSE(SceneObject::FindByPath("/Canvas/Door")->ActiveSelf());
}

}  // namespace
