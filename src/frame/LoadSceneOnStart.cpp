/*
 * Passes both fields to the static SceneLoader::Load, which ignores the delay when no loader is
 * live.
 */
#include "frame/LoadSceneOnStart.h"

#include "frame/SceneLoader.h"
#include "platform/core/Registry.h"

REGISTER_SCRIPT(LoadSceneOnStart, field("sceneName", &LoadSceneOnStart::sceneName),
                field("delay", &LoadSceneOnStart::delay));

void LoadSceneOnStart::OnStart() {
    SceneLoader::Load(sceneName, delay);
}
