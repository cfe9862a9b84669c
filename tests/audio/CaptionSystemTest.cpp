/*
 * Plays sounds into a bare world and checks which captions come up, in what words, for how long
 * and on what kind of canvas. Tests make their voices with Source, step the world so the caption
 * system can react, then read the outcome in up to three ways: the system's own list, the trace
 * events gathered by Traced, and the on-screen text found by Shown. Captions start switched off,
 * so a test that expects some has to turn them on before it plays anything.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "audio/CaptionSystem.h"
#include "audio/CaptionsButton.h"
#include "common/TestWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

namespace {

class CaptionSystemTest : public ::testing::Test {
  protected:
    // The camera stands 1.6 up, the same height as Source's default position, so a voice made
    // without a position is 10 units straight ahead along +z and level with the ears.
    void SetUp() override {
        camera = SceneObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->SetPosition({0, 1.6f, 0});
        camera->AddComponent<Camera>();
        captions = &world.Engine().System<CaptionSystem>();
    }
    AudioSource* Source(const char* clip, glm::vec3 at = {0, 1.6f, 10}) {
        SceneObject* o = SceneObject::Create(std::string(clip) + "Voice");
        o->SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = AudioClip::Find(clip);
        // An EXPECT reports a clip name that is not found and lets the test go on; an ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_NE(s->clip, nullptr) << clip;
        return s;
    }
    std::vector<std::string> Traced() {
        std::vector<std::string> out;
        for (const auto& e : world.trace.Named("caption")) {
            out.push_back(e.fields.at("text").get<std::string>());
        }
        return out;
    }
    // Null stands for no root, an inactive root or a missing text alike, so a null result means
    // "nothing on screen" whether the objects were removed or just hidden. The path is looked up
    // on each call, so no pointer goes stale between steps.
    const Text* Shown() {
        SceneObject* root = SceneObject::FindByPath("/Captions");
        if (!root || !root->ActiveInHierarchy()) {
            return nullptr;
        }
        SceneObject* text = SceneObject::FindByPath("/Captions/Band/Text");
        return text ? text->GetComponent<Text>() : nullptr;
    }

    testutil::TestWorld world;
    SceneObject* camera = nullptr;
    CaptionSystem* captions = nullptr;
};

TEST_F(CaptionSystemTest, OffByDefault) {
    Source("TRexRoar")->Play();
    world.Step(2);
    EXPECT_TRUE(captions->Showing().empty());
    EXPECT_TRUE(Traced().empty());
    EXPECT_EQ(SceneObject::FindByPath("/Captions"), nullptr)
        << "nothing made while captions are off";
}

TEST_F(CaptionSystemTest, AHeardVoiceIsCaptionedInTheMenusLanguageWhileItLasts) {
    CaptionSystem::SetOn(true);
    struct Case {
        int language;
        const char* want;
    };
    const Case kCases[] = {{0, "T-rex roars"},
                           {4, "T-rex ryczy"},
                           {1, "Le T-rex rugit"},
                           {42, "T-rex roars"}};  // an unknown language reads as English
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.language);
        world.Engine().Preferences().SetInt("Language", c.language);
        AudioSource* roar = Source("TRexRoar");
        roar->Play();
        world.Step(1);
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->GetText(), c.want);
        // The first frame plus 4.5 s still lies inside the 4.6 s clip; the 0.2 s added below
        // reaches about 4.7 s, just past its end.
        world.RunUntil(world.Now() + 4.5);  // the roar is 4.6 s long
        EXPECT_EQ(captions->Showing(), std::vector<std::string>{c.want});
        world.RunUntil(world.Now() + 0.2);
        EXPECT_EQ(Shown(), nullptr) << "gone with the sound";
        // Each pass makes an object with the same name, so the old one goes before the next
        // language is tried.
        SceneObject::Destroy(&roar->Owner());
    }
    // One entry per pass although each caption stayed up for over four seconds: the event marks a
    // caption appearing, not each frame it is shown.
    EXPECT_EQ(Traced(), (std::vector<std::string>{"T-rex roars", "T-rex ryczy", "Le T-rex rugit",
                                                  "T-rex roars"}));
}

TEST_F(CaptionSystemTest, OnlySoundsThePlayerHearsAndThatHaveCaptions) {
    CaptionSystem::SetOn(true);
    Source("TRexRoar", {0, 1.6f, 400})->Play();  // too far to hear
    AudioSource* muted = Source("RaptorScreech");
    muted->mute = true;
    muted->Play();
    Source("ParkMusic1")->Play();  // music has no caption
    Source("Click")->Play();
    AudioSource* near = Source("Brachio1", {-3, 1.6f, 0});
    // Played as a one-shot, so captions have to follow PlayOnce as well as Play.
    near->PlayOnce(AudioClip::Find("Brachio1"));
    AudioSource* flat = Source("RaptorScreech", {0, 1.6f, 900});
    flat->spatialBlend = 0.0f;  // 2D: heard wherever it is
    flat->Play();
    world.Step(1);
    // Captions stand in the order their sounds began, oldest first, and the text joins them with
    // line breaks in that same order.
    EXPECT_EQ(captions->Showing(),
              (std::vector<std::string>{"Brachiosaurus calls", "Raptor screeches"}));
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetText(), "Brachiosaurus calls\nRaptor screeches");
    Source("Monster")->Play();  // a third line pushes out the oldest
    world.Step(1);
    EXPECT_EQ(captions->Showing(),
              (std::vector<std::string>{"Raptor screeches", "A monster roars"}));
}

TEST_F(CaptionSystemTest, OnTheFlatScreenABandAtTheBottomInVRAPanelThatFollowsTheHead) {
    CaptionSystem::SetOn(true);
    AudioSource* roar = Source("TRexRoar");
    // Looping keeps the voice sounding through the switch to VR and the head turn, which together
    // take longer than one roar.
    roar->loop = true;
    roar->Play();
    world.Step(1);
    auto* canvas = SceneObject::FindByPath("/Captions")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->RenderMode(), CanvasRenderMode::ScreenSpaceOverlay);

    VRSettings::LoadDeviceByName("cardboard");
    VRSettings::SetEnabled(true);
    world.Step(2);
    roar->Play();  // keeps the caption up
    world.Step(1);
    // Looked up again after the switch, so the test does not depend on the flat screen's object
    // being kept.
    SceneObject* panel = SceneObject::FindByPath("/Captions");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetComponent<Canvas>()->RenderMode(), CanvasRenderMode::WorldSpace);
    glm::vec3 offset = panel->Position() - camera->Position();
    // The panel hangs 2 units from the head. At that distance z above 1.8 keeps it within about 26
    // degrees of straight ahead, and y under -0.3 puts it at least about 8.6 degrees below.
    EXPECT_NEAR(glm::length(offset), 2.0f, 1e-3f);
    EXPECT_GT(offset.z, 1.8f) << "ahead";
    EXPECT_LT(offset.y, -0.3f) << "a little below the gaze";

    // A yaw of 90 moves "ahead" from +z to +x. One frame later the panel must still be mostly on
    // the old side, and after 3 s on the new one.
    camera->SetEulerAngles({0, 90, 0});  // the head turns right
    world.Step(1);
    offset = panel->Position() - camera->Position();
    EXPECT_GT(offset.z, 1.5f) << "a turn is followed smoothly, not at once";
    world.RunUntil(world.Now() + 3.0);
    roar->Play();
    world.Step(1);
    offset = panel->Position() - camera->Position();
    EXPECT_GT(offset.x, 1.8f) << "then it is ahead again";
    EXPECT_NEAR(glm::length(offset), 2.0f, 1e-3f);
}

TEST_F(CaptionSystemTest, TheSettingsControlTurnsCaptionsOnAndOffInTheMenusLanguage) {
    SceneObject* control = SceneObject::Create("CaptionsControl");
    SceneObject* label = SceneObject::Create("Text", control);
    auto* text = label->AddComponent<Text>();
    // Kept inactive while it is put together, so the label is already set when the button first
    // becomes active.
    control->SetActive(false);
    auto* button = control->AddComponent<CaptionsButton>();
    button->label = Ref<Text>(text);
    control->SetActive(true);
    world.Step(1);
    EXPECT_EQ(text->GetText(), "Captions: off");
    button->Switch();
    EXPECT_TRUE(CaptionSystem::On());
    EXPECT_EQ(world.Engine().Preferences().GetInt(CaptionSystem::kPreference), 1);
    EXPECT_EQ(text->GetText(), "Captions: on");
    // Switch rewrites the label at once, but a language changed elsewhere reaches it on the next
    // step, hence the Step here and none after Switch.
    world.Engine().Preferences().SetInt("Language", 4);  // chosen while the panel shows
    world.Step(1);
    EXPECT_EQ(text->GetText(), "Napisy: wł.");
    button->Switch();
    EXPECT_FALSE(CaptionSystem::On());
    EXPECT_EQ(text->GetText(), "Napisy: wył.");
}

}  // namespace
