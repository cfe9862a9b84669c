#pragma once
// A loaded scene: a name from the build table and the root objects it owns.
// The long-lived scene holds the objects kept across loads.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"

namespace platform {

// A scene's identity as notifications carry it; valid after the scene is gone.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    int handle = 0;  // 0: no scene
    bool IsValid() const { return handle != 0; }
};

class Scene {
  public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    int Handle() const { return handle_; }
    SceneInfo Info() const { return {name_, buildIndex_, handle_}; }
    size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(size_t i) const { return roots_[i].get(); }
    // The root object named `name`, or null.
    SceneObject* FindRoot(std::string_view name) const;

  private:
    friend class SceneObject;
    friend class Engine;
    friend class SceneFile;

    void AddRoot(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> RemoveRoot(SceneObject* object);

    std::string name_;
    int buildIndex_;
    int handle_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace platform
