#pragma once
// Finding a script by type when the scene gives no reference to it.
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace zentik {

// The first T on an active object of the loaded scenes (the active scene
// first, then the long-lived objects), depth first; null when there is none.
template <class T>
T* FindFirstInLoadedScenes() {
    for (platform::Scene* scene : platform::Engine::Current().LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            if (T* found = scene->Root(i)->GetComponentInChildren<T>()) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace zentik
