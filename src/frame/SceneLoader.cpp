/*
 * Runs scene loads as a routine on a long-lived object. The static Load finds that object through
 * the shared instance and starts LoadRoutine on it, or loads directly when there is none.
 * SetSceneName and the Load without arguments work as a pair through futureSceneName, and the
 * registered instance methods forward to the statics.
 */
#include "frame/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

Ref<SceneLoader> SceneLoader::instance;
std::string SceneLoader::futureSceneName = "Menu";

REGISTER_SCRIPT(SceneLoader, field("loadingImage", &SceneLoader::loadingImage),
                method("Load", &SceneLoader::LoadNamed),
                method("SetSceneName", &SceneLoader::SetSceneNameOf),
                method("LoadStored", &SceneLoader::LoadStored));
REGISTER_ENGINE_STATICS(SceneLoader::instance, SceneLoader::futureSceneName);

void SceneLoader::OnCreate() {
    // The newest loader takes over, and every loader outlives scene loads.
    instance = this;
    // LoadRoutine runs on this object, so the object has to survive the scene change that the
    // routine brings about.
    Owner().KeepAcrossLoads();
}

void SceneLoader::Load(std::string_view sceneName, float delay) {
    if (SceneLoader* loader = instance.Get()) {
        // The routine gets its own string because it runs on after this call returns, when the
        // caller's view may no longer be valid.
        loader->StartRoutine(loader->LoadRoutine(std::string(sceneName), delay));
        return;
    }
    // No loader in this run: load at once, without image or delay.
    if (sceneName == "Menu") {
        // On this path only the menu drops the VR device; LoadRoutine does so for whatever scene
        // it loads.
        VRSettings::LoadDeviceByName("");
    }
    SceneManager::Load(sceneName);
}

void SceneLoader::Load() {
    Load(futureSceneName, 0.0f);
}

void SceneLoader::SetSceneName(std::string_view sceneName) {
    futureSceneName = std::string(sceneName);
}

std::string SceneLoader::GetActiveSceneName() {
    return SceneManager::ActiveName();
}

void SceneLoader::LoadNamed(std::string sceneName) {
    Load(sceneName, 0.0f);
}
void SceneLoader::SetSceneNameOf(std::string sceneName) {
    SetSceneName(sceneName);
}
void SceneLoader::LoadStored() {
    Load();
}

Routine SceneLoader::LoadRoutine(std::string sceneName, float delay) {
    if (loadingImage) {
        loadingImage->SetActive(true);
    }
    // A zero or negative delay skips the wait.
    if (delay > 0.0f) {
        co_await Wait(delay);
    }
    co_await EndOfFrame();
    VRSettings::LoadDeviceByName("");
    co_await NextFrame();
    auto load = SceneManager::LoadAsync(sceneName);
    // Holds the new scene back so that the loading image can be hidden before it takes over.
    load->allowSceneActivation = false;
    for (;;) {
        if (load->IsDone()) {
            // A refused load would otherwise leave the player in front of the
            // loading image for good.
            if (load->Failed() && loadingImage) {
                loadingImage->SetActive(false);
            }
            co_return;
        }
        // This branch can run again on later frames until the load is done; it then just sets the
        // same values once more.
        if (load->Progress() >= 0.9f) {
            if (loadingImage) {
                loadingImage->SetActive(false);
            }
            load->allowSceneActivation = true;
        }
        // Gives the frame back to the engine; without this the loop would spin and the load could
        // not be polled frame by frame.
        co_await NextFrame();
    }
}
