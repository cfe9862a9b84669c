#include "platform/core/Scene.h"

#include "platform/core/EngineStatics.h"

namespace platform {
namespace {
// Each engine numbers its scenes from 1, so a run's handles do not depend on
// what engines the process made before it.
int& LastHandle() {
    static int last = 0;
    return last;
}
REGISTER_ENGINE_STATICS(LastHandle());

int NextHandle() {
    return ++LastHandle();
}
}  // namespace

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), handle_(NextHandle()) {}

Scene::~Scene() {
    // Roots go in reverse order of making, like a stack of owned things.
    while (!roots_.empty()) {
        roots_.pop_back();
    }
}

SceneObject* Scene::FindRoot(std::string_view name) const {
    for (auto& r : roots_) {
        if (r->Name() == name) {
            return r.get();
        }
    }
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<SceneObject> object) {
    object->parent_ = nullptr;
    roots_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::RemoveRoot(SceneObject* object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == object) {
            // Moved out first, so that erase destroys only an empty pointer; the caller now owns
            // the object, and the other roots keep their order.
            auto owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

}  // namespace platform
