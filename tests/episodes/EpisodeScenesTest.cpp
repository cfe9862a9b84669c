// Every story episode of the build table, played as a player would: the
// shipped scene file, a camera, dinosaurs with their controllers and voices,
// the exit control in both display modes, and the end on its own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "episodes/EpisodeOne.h"
#include "episodes/EpisodeWorld.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Services.h"
#include "platform/services/testing/FakeAdMediationService.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;
using namespace episodestest;

namespace {

struct EpisodeCase {
    const char* scene;
    // Seconds after the first frame when the next scene is asked for.
    double endsAt;
    // The scene it then loads.
    const char* next;
    // The exit control the rider can reach.
    const char* exit;
    // Dinosaurs the rider meets, each animated and with a voice of its own.
    std::vector<const char*> dinosaurs;
};

// Test names and failure messages name the scene.
void PrintTo(const EpisodeCase& c, std::ostream* os) {
    *os << c.scene;
}

const char* kExit = "/ExitBoard/MenuButton";

const std::vector<EpisodeCase>& Episodes() {
    static const std::vector<EpisodeCase> cases = {
        {"Epizode1", 122, "Black", kExit, {"/TrexGate"}},
        {"Epizode2", 55, "Black", kExit, {"/RaptorLeap1", "/RaptorLeap2", "/RaptorRunner"}},
        {"Epizode3", 27, "Black", kExit, {"/TrexRoarer"}},
        {"Epizode4", 102, "Black", kExit, {"/TrexPark"}},
        {"Epizode5", 92, "Black", kExit, {"/TrexAwake", "/PteroScared"}},
        {"Epizode6", 127.5, "Black", kExit, {"/Raptor1", "/Raptor2", "/Raptor3"}},
        {"Epizode7", 37, "Black", kExit, {"/TriceratopsSamiec", "/TriceratopsSamiec1"}},
        {"Epizode8", 52, "Black", kExit, {"/Pteranodon"}},
        {"Epizode9", 75, "Black", kExit, {"/SpinoPark", "/BrachioPark"}},
        {"Epizode10", 55, "Black", kExit, {"/Stegosaur", "/Stegosaur2", "/TriceYoung"}},
        {"Epizode11", 126, "Black", kExit, {"/BrachioHerd1", "/BrachioHerd2", "/Pteranodon"}},
        {"Epizode12", 63.5, "Black", kExit, {"/Parasaur", "/HuntingRaptor", "/HuntingRaptor2"}},
        {"DirectedEpisode",
         445,
         "RevardedVideo",
         "/Cart/ExitBoard/MenuButton",
         {"/Obszar1/TriceratopsAtGate"}},
    };
    return cases;
}

// A scene of the build table is an episode when its name says so or when it
// carries the episode director; each must be in the table above.
TEST(EpisodeScenesTest, EveryEpisodeOfTheBuildTableIsCovered) {
    std::vector<std::string> table;
    {
        EpisodeWorld world;
        table = SceneManager::BuildTable();
    }
    ASSERT_FALSE(table.empty());
    for (const std::string& name : table) {
        EpisodeWorld world;
        world.LoadShipped(name);
        const bool episode = name.find("Epizode") != std::string::npos ||
                             SceneObject::FindFirstOfType<EpisodeOne>() != nullptr;
        const bool listed = std::any_of(Episodes().begin(), Episodes().end(),
                                        [&](const EpisodeCase& c) { return name == c.scene; });
        EXPECT_EQ(episode, listed) << name;
    }
}

class EpisodeScene : public ::testing::TestWithParam<EpisodeCase> {};

TEST_P(EpisodeScene, HasACameraDinosaursAndEndsOnItsClock) {
    const EpisodeCase& c = GetParam();
    EpisodeWorld world;
    world.LoadShipped(c.scene);
    world.RunTo(1.0);
    ASSERT_NE(Camera::Main(), nullptr) << "the rider sees the episode";
    SceneObject* ground = SceneObject::FindByPath("/Land/Earth");
    ASSERT_NE(ground, nullptr) << "the rider sees the ground";
    EXPECT_NE(ground->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_FALSE(c.dinosaurs.empty()) << "every episode has its dinosaurs";
    for (const char* path : c.dinosaurs) {
        SceneObject* dino = SceneObject::FindByPath(path);
        ASSERT_NE(dino, nullptr) << path;
        EXPECT_TRUE(dino->ActiveInHierarchy()) << path;
        EXPECT_NE(dino->GetComponent<Animator>(), nullptr) << path << " is animated";
        EXPECT_NE(dino->GetComponent<AudioSource>(), nullptr) << path << " has a voice";
        auto* body = dino->GetComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr) << path << " is seen";
        EXPECT_EQ(body->mesh.rfind("models/", 0), 0u) << path << " has a dinosaur's body";
    }
    const std::string menuOrNext = c.next;
    world.RunTo(c.endsAt - 0.5);
    EXPECT_TRUE(world.Times("scene.load", "scene", menuOrNext).empty()) << "not before its time";
    world.RunTo(c.endsAt + 0.5);
    const auto loads = world.Times("scene.load", "scene", menuOrNext);
    ASSERT_EQ(loads.size(), 1u) << world.LogText();
    ExpectFirstFrameAtOrAfter(loads[0], c.endsAt);
    if (menuOrNext == "Black") {
        // Both end timers (the scene chooser's and the hybrid controller's) end it: one end.
        EXPECT_EQ(PreferenceStore::Current().GetInt("FinishedAttractions", 0), 1);
    }
    // "Black" goes on to the menu by itself; the rewarded-video scene waits for its control.
    world.RunTo(c.endsAt + 3.0);
    EXPECT_EQ(SceneManager::ActiveName(), menuOrNext == "Black" ? "Menu" : menuOrNext);
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
    EXPECT_FALSE(world.log.Contains("not set")) << world.LogText();
}

// The exit control leaves for the menu, by a tap in 3D mode, by a resting gaze in
// VR mode, through the hybrid controller: the exit interstitial when the remote
// switch allows it (it does by default), then straight to the menu.
TEST_P(EpisodeScene, ItsExitControlLeadsToTheMenuInBothModes) {
    const EpisodeCase& c = GetParam();
    for (bool vr : {false, true}) {
        SCOPED_TRACE(vr ? "VR" : "3D");
        EpisodeWorld world;
        world.SetPref("VRMode", vr ? 1 : 0);
        world.SetPref("PrefVRMode", vr ? 1 : 0);
        auto fake = std::make_unique<services::testing::FakeAdMediationService>();
        auto* ads = fake.get();
        services::Services::InstallAdvertising(std::move(fake));
        world.LoadShipped(c.scene);
        world.RunTo(3.0);
        ASSERT_EQ(VRSettings::IsVRActive(), vr);
        ads->ClearCalls();
        SceneObject* exit = SceneObject::FindByPath(c.exit);
        ASSERT_NE(exit, nullptr) << c.exit;
        if (vr) {
            EpisodeWorld::Gaze(c.exit);
        } else {
            Pointer::Touch().Tap(exit);
        }
        world.RunTo(5.0);
        EXPECT_TRUE(world.Times("scene.load", "scene", "Black").empty()) << world.LogText();
        bool asked = false;
        for (const auto& call : ads->Calls()) {
            asked = asked || call.find("Interstitial") != std::string::npos;
        }
        EXPECT_TRUE(asked) << "the exit interstitial is asked for";
        world.RunTo(8.0);
        EXPECT_EQ(SceneManager::ActiveName(), "Menu");
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EpisodeScene, ::testing::ValuesIn(Episodes()),
                         [](const auto& info) { return std::string(info.param.scene); });

// Degrees the camera is turned away from the player it rides with.
float CameraOffset() {
    const SceneObject* camera = &Camera::Main()->Owner();
    const SceneObject* player = SceneObject::FindWithTag("Player");
    const glm::quat relative = glm::inverse(player->Rotation()) * camera->Rotation();
    return glm::degrees(glm::angle(relative));
}

// The footstep starts of the shake schedule, seconds after the first frame.
constexpr float kSteps[] = {
    140,   142.5, 144.5, 146.5, 149.5, 152.5, 156.5, 160.5, 164.6, 168.5, 173,   177,   180,
    184,   187,   190,   192.5, 195,   199,   200.5, 408.5, 409.5, 410.5, 411.5, 412.5, 413.5,
    414.5, 415.5, 416.5, 417.5, 418.5, 419.5, 420.5, 421.5, 422.5, 423.5, 424.5, 425.5, 426.5,
    427.5, 428.5, 430,   431,   432,   433,   436,   437.5, 438.5, 440.5, 442,   443.5};

// The directed episode plays its whole 445 s: the shakes move the camera on
// every footstep and leave it at rest between them, and the rewarded-video
// scene that follows leads on to the menu by its control, in both modes.
TEST(EpisodeScenesTest, TheDirectedEpisodeShakesTheCameraAndLeadsOnToTheMenu) {
    for (bool vr : {false, true}) {
        SCOPED_TRACE(vr ? "VR" : "3D");
        EpisodeWorld world;
        world.SetPref("VRMode", vr ? 1 : 0);
        world.SetPref("PrefVRMode", vr ? 1 : 0);
        world.LoadShipped("DirectedEpisode");
        int shaken = 0;
        float previous = 0.0f;
        for (float step : kSteps) {
            world.RunTo(step - 0.1);
            if (step - previous > 1.2f) {
                EXPECT_LT(CameraOffset(), 1e-3f) << "at rest before the step at " << step;
            }
            previous = step;
            float largest = 0.0f;
            while (world.Elapsed() < step + 0.5) {
                world.Step();
                largest = std::max(largest, CameraOffset());
            }
            shaken += largest > 0.01f ? 1 : 0;
        }
        EXPECT_EQ(shaken, 51);
        EXPECT_EQ(world.Plays("/Cart/Player/ShakeRig").size(), 51u) << "a footstep on each";
        EXPECT_TRUE(world.Times("scene.load", "scene", "Black").empty()) << "nothing cut it short";
        world.RunTo(450);
        ASSERT_EQ(SceneManager::ActiveName(), "RevardedVideo") << world.LogText();
        const char* control = "/Canvas/ConfirmPanel/MenuButton";
        if (vr) {
            Pointer::Touch().MoveTo(SceneObject::FindByPath(control));
        } else {
            Pointer::Touch().Tap(SceneObject::FindByPath(control));
        }
        world.RunTo(453);
        EXPECT_EQ(SceneManager::ActiveName(), "Menu") << world.LogText();
    }
}

}  // namespace
