#pragma once
// Scene loading. The build table (scenes/build.json) lists every scene the
// game may load; each scene's content is scenes/<Name>.json (a scene of the
// table without a file loads empty, with a note in the log).
//
// A load replaces the active scene: the old scene's objects are disabled and
// destroyed, the new ones created and enabled, then "a scene has been loaded"
// and "the active scene has changed" are raised. Both kinds of load take
// effect at the activation step of a frame (step 2), never in the middle of a
// script's call:
//   Load       at the next frame;
//   LoadAsync  the file is read on a worker thread; at the next frame the
//              load reports progress 0.9 and waits until activation is
//              allowed; the frame after allowing it activates the scene.
//              Asked again for a scene whose background load has not yet
//              activated, it returns that load's operation.
// A name that is not in the build table, or a file that fails to load, is
// refused with an error in the log and the current scene stays.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Notification.h"
#include "platform/core/Scene.h"

namespace platform {

namespace detail {
class SceneLoadQueue;
}

enum class LoadMode { Single, Background };

class SceneLoadOperation final : public AsyncOperation {
  public:
    // True once the scene was activated or the load failed.
    bool IsDone() const override { return done_; }
    // 0 while reading, 0.9 once read and waiting for activation, 1 when done.
    float Progress() const override { return progress_; }
    // While false, a read scene waits at 0.9; set true to let it activate.
    bool allowSceneActivation = true;
    bool Failed() const { return failed_; }
    const std::string& SceneName() const { return sceneName_; }

  private:
    friend class Engine;
    friend class detail::SceneLoadQueue;
    std::string sceneName_;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
  public:
    // Replaces the active scene with `name` at the next frame. False (and an
    // error in the log) when `name` is not in the build table.
    static bool Load(std::string_view name);
    // Loads `name` in the background; see above. Never null: a refused load
    // is returned already done and failed.
    static std::shared_ptr<SceneLoadOperation> LoadAsync(std::string_view name);
    // The active scene; a placeholder named "" before the first load.
    static Scene& Active();
    static std::string ActiveName() { return Active().Name(); }
    // Scene names of the build table, in build order.
    static const std::vector<std::string>& BuildTable();
    static bool InBuildTable(std::string_view name);

    // "a scene has been loaded" (the scene and the mode of its load).
    static Notification<const SceneInfo&, LoadMode> OnSceneLoaded;
    // "the active scene has changed" (the scene active before, the new one).
    static Notification<const SceneInfo&, const SceneInfo&> OnActiveSceneChanged;
};

}  // namespace platform
