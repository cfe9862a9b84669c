/*
 * Puts a scene's controls into VR or 3D mode and handles two ways out of it, a timed episode end
 * and an exit to the menu. Creation reads the mode and looks the components up once; enabling then
 * works from those stored values, so creation has to come first. Each enable registers the back
 * key, applies the mode through SetControllers and, in episode scenes, starts the EpisodeEnd
 * timer.
 */
#include "vr/VRSetupHybridScene.h"

#include "settings/PlayRecord.h"

#include <string>

#include "ads/Advertising.h"
#include "frame/CUtils.h"
#include "frame/SceneLoader.h"
#include "platform/animation/Animator.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "settings/AdvertisingSettings.h"
#include "vr/EpisodeDurations.h"

using namespace platform;

REGISTER_SCRIPT(VRSetupHybridScene, field("mobileJoystic", &VRSetupHybridScene::mobileJoystic),
                field("firstPersonController", &VRSetupHybridScene::firstPersonController),
                method("ExitToMenu", &VRSetupHybridScene::ExitToMenu),
                method("SetControllers", &VRSetupHybridScene::SetControllers),
                routine("EpisodeEnd", &VRSetupHybridScene::EpisodeEnd),
                routine("OpenCaves", &VRSetupHybridScene::OpenCaves));

namespace {

template <class T>
void EnableIf(const Ref<T>& component, bool enabled) {
    if (component) {
        component->SetEnabled(enabled);
    }
}

// Without the terrain object or its animator the trigger is skipped silently, and OpenCaves keeps
// its timing.
void SetCaveTrigger(const char* trigger) {
    if (SceneObject* terrain = SceneObject::Find("TerenZoox")) {
        if (auto* animator = terrain->GetComponent<Animator>()) {
            animator->SetTrigger(trigger);
        }
    }
}

}  // namespace

void VRSetupHybridScene::OnCreate() {
    VRMode = CUtils::IsVR();
    vrHeadset = SceneObject::FindFirstOfType<VRHeadset>(true);
    vrEmulator = SceneObject::FindFirstOfType<DesktopEmulator>(true);
    vrControllerInput = SceneObject::FindFirstOfType<ControllerInput>(true);
    vrInputManager = SceneObject::FindFirstOfType<SampleInputManager>(true);
    vrSceneManager = SceneObject::FindFirstOfType<SampleSceneManager>(true);
    vrCanvas = SceneObject::FindFirstOfType<Quillon::VR::VR_Canvas>(true);
}

void VRSetupHybridScene::OnEnable() {
    back_.Add(BackKey::kSceneExit, "VRSetupHybridScene", [this] {
        ExitToMenu();
        return true;
    });
    if (VRMode) {
        if (mobileJoystic) {
            mobileJoystic->SetActive(false);
        }
    } else {
        EnableIf(firstPersonController, true);
    }
    SetControllers(VRMode);
    const std::string scene = SceneManager::ActiveName();
    // The match is case-sensitive and may fall anywhere in the name; other scenes get no timed
    // end.
    if (scene.find("Epizode") != std::string::npos) {
        StartRoutine(EpisodeEnd(EpisodeDurations::Of(scene)));
    }
}

void VRSetupHybridScene::SetControllers(bool vr) {
    EnableIf(vrHeadset, vr);
    EnableIf(vrEmulator, vr);
    EnableIf(vrControllerInput, vr);
    EnableIf(firstPersonController, !vr);
    EnableIf(vrInputManager, vr);
    // This one is switched as a whole object as well, so whatever else sits on that object follows
    // the mode too.
    if (vrInputManager) {
        vrInputManager->Owner().SetActive(vr);
    }
    EnableIf(vrSceneManager, vr);
    EnableIf(vrCanvas, vr);
}

Routine VRSetupHybridScene::EpisodeEnd(float duration) {
    co_await Wait(duration + EpisodeDurations::kBlackDelay);
    // Recorded before the load is requested, so the record does not wait on the scene change.
    zentik::PlayRecord::Finished();
    co_await SceneManager::LoadAsync("Black");
}

Routine VRSetupHybridScene::OpenCaves() {
    co_await Wait(10.0);
    SetCaveTrigger("OpenRaptorCave");
    // Counted from the first trigger: 10 + 20 puts the second opening 30 s after the start.
    co_await Wait(20.0);
    SetCaveTrigger("OpenTrexCave");
}

void VRSetupHybridScene::OnDisable() {
    // The registered callback captures this object, so it must not stay registered once the script
    // is disabled.
    back_.Clear();
}

void VRSetupHybridScene::ExitToMenu() {
    if (zentik::AdvertisingSettings::interstitial_on_exit) {
        Advertising::ShowInterstitial(InterstitialSource::Exit);
    }
    SceneLoader::Load("Menu", 0.0f);
}
