/*
 * Keeps one guard that sets the sleep timeout again on a change of the active scene. OnCreate
 * decides whether this copy is the guard and OnEnable relies on the answer in duplicate_, so
 * creation has to come first.
 */
#include "frame/ScreenSleepTimeout.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"

using namespace platform;

Ref<ScreenSleepTimeout> ScreenSleepTimeout::instance;

REGISTER_SCRIPT(ScreenSleepTimeout);
REGISTER_ENGINE_STATICS(ScreenSleepTimeout::instance);

void ScreenSleepTimeout::OnCreate() {
    if (instance && instance.Get() != this) {
        // Keeps OnEnable from subscribing if it still runs for this copy.
        duplicate_ = true;
        SceneObject::Destroy(&Owner());
        return;
    }
    instance = this;
    Owner().KeepAcrossLoads();
}

void ScreenSleepTimeout::OnEnable() {
    if (duplicate_) {
        return;
    }
    // The lambda captures nothing; this serves as the key by which OnDisable unsubscribes.
    SceneManager::OnActiveSceneChanged.Subscribe(this, [](const SceneInfo&, const SceneInfo&) {
        Screen::SetSleepTimeout(Screen::NeverSleep);
    });
}

void ScreenSleepTimeout::OnDisable() {
    SceneManager::OnActiveSceneChanged.UnsubscribeAll(this);
}
