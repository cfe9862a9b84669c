/*
 * Reports each scene load that is announced while the script is enabled, reading the display mode
 * afresh from the preferences every time.
 */
#include "settings/AnalyticsScenes.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "settings/ScenesAnalytics.h"

using namespace platform;

REGISTER_SCRIPT(AnalyticsScenes);

void AnalyticsScenes::OnCreate() {
    Owner().KeepAcrossLoads();
}

void AnalyticsScenes::OnEnable() {
    SceneManager::OnSceneLoaded.Subscribe(
        this, [this](const SceneInfo& scene, LoadMode) { SceneLoaded(scene); });
}

void AnalyticsScenes::OnDisable() {
    // Ends the subscription made in OnEnable; its lambda holds a raw `this`, and a later OnEnable
    // subscribes again.
    SceneManager::OnSceneLoaded.UnsubscribeAll(this);
}

void AnalyticsScenes::SceneLoaded(const SceneInfo& scene) {
    const char* mode = PreferenceStore::Current().GetInt("VRMode", 0) != 0 ? "VR" : "3D";
    zentik::ScenesAnalytics::OnScene(scene.name, mode);
}
