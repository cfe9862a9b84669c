#pragma once
// Finding a component by type when the scene gives no reference to it. The
// display-mode scripts also switch things on that are now off, so the
// search may include inactive objects.
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace vr::detail {

// The first T of the loaded scenes (the active scene first, then the
// long-lived objects), depth first; inactive objects only when
// `includeInactive`. Null when there is none.
template <class T>
T* FindFirst(bool includeInactive) {
    for (platform::Scene* scene : platform::Engine::Current().LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            if (T* found = scene->Root(i)->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Close enough to `limit` to count as reached: sums of frame times drift by
// a few ulps, and a dwell of exactly N frames must not slip to N + 1.
inline bool Reached(double value, double limit) {
    return value >= limit - 1e-6;
}

}  // namespace vr::detail
