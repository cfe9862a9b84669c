// The scene manager's facade over the current engine (SceneManager.h).
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/detail/EngineAccess.h"

namespace platform {

// Storage for the two static notifications the header declares; handlers are attached to the
// class, not to one engine.
Notification<const SceneInfo&, LoadMode> SceneManager::OnSceneLoaded;
Notification<const SceneInfo&, const SceneInfo&> SceneManager::OnActiveSceneChanged;

// The request takes an operation for either mode, so a throwaway one is passed; a caller of Load
// gets just the yes or no.
bool SceneManager::Load(std::string_view name) {
    return detail::EngineAccess::RequestLoad(Engine::Current(), name, LoadMode::Single,
                                             std::make_shared<SceneLoadOperation>());
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadAsync(std::string_view name) {
    // Two scripts that end a scene the same way in the same frame (an
    // episode's two end timers) share one load instead of loading it twice.
    if (auto queued = detail::EngineAccess::QueuedBackgroundLoad(Engine::Current(), name)) {
        return queued;
    }
    auto op = std::make_shared<SceneLoadOperation>();
    detail::EngineAccess::RequestLoad(Engine::Current(), name, LoadMode::Background, op);
    return op;
}

Scene& SceneManager::Active() {
    return Engine::Current().ActiveScene();
}

const std::vector<std::string>& SceneManager::BuildTable() {
    return Engine::Current().BuildTable();
}

// Exact, case-sensitive match by linear search.
bool SceneManager::InBuildTable(std::string_view name) {
    auto& t = Engine::Current().BuildTable();
    return std::find(t.begin(), t.end(), name) != t.end();
}

}  // namespace platform
