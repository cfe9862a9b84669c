/*
 * Listens to two scene events while enabled and writes a preference for the scenes it accepts.
 * OnSceneLoaded reports the scene coming in, OnActiveSceneChanged the one being left, and both go
 * through Seen.
 */
#include "frame/ScenesLogger.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"

using namespace platform;

REGISTER_SCRIPT(ScenesLogger);

void ScenesLogger::OnCreate() {
    Owner().KeepAcrossLoads();
}

void ScenesLogger::OnEnable() {
    SceneManager::OnSceneLoaded.Subscribe(
        this, [this](const SceneInfo& scene, LoadMode) { Seen(scene); });
    SceneManager::OnActiveSceneChanged.Subscribe(
        this, [this](const SceneInfo& before, const SceneInfo&) { Seen(before); });
}

void ScenesLogger::OnDisable() {
    // The subscribed lambdas capture this, so they must not stay subscribed after the script is
    // gone.
    SceneManager::OnSceneLoaded.UnsubscribeAll(this);
    SceneManager::OnActiveSceneChanged.UnsubscribeAll(this);
}

void ScenesLogger::Seen(const SceneInfo& scene) {
    if (scene.name.empty() || scene.name == "Splash" || scene.name == "Menu") {
        return;
    }
    PreferenceStore::Current().SetInt("OtherSceneLoaded", 0);
    PreferenceStore::Current().Save();
}
