/*
 * Finds the application in the loaded scenes, resolves its model, view and controller on first
 * use, and delivers notifications. Immediate and delayed sends end in the same by-reference
 * Notify, which walks the subtree with Traverse and calls OnNotification on the controllers it
 * meets. Scene loads use that path too: OnStart reports the starting scene and then subscribes, so
 * later loads are dispatched until OnDisable unsubscribes.
 */
#include "crosspromotion/framework/BaseApplication.h"

#include "crosspromotion/framework/detail/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/SceneManager.h"

using namespace platform;

namespace CrossPromotion {

bool BaseApplication<>::m_first_scene = true;

CP_REGISTER(BaseApplication<>, "BaseApplication", field("verbose", &BaseApplication<>::verbose));

REGISTER_ENGINE_STATICS(BaseApplication<>::m_first_scene);

BaseApplication<>* BaseApplication<>::Find(Ref<Script>& cache) {
    // An empty cache, or one that names a script of another class, gives null here, and the scenes
    // are searched again.
    if (auto* cached = dynamic_cast<BaseApplication<>*>(cache.Get())) {
        return cached;
    }
    auto* found = SceneObject::FindFirstOfType<BaseApplication<>>(true);
    if (found) {
        cache = Ref<Script>(found);
    }
    return found;
}

Model<>* BaseApplication<>::model() {
    // A failed search leaves the reference empty, so a model added later is still found by a later
    // call.
    if (!m_model) {
        m_model = Ref<Model<>>(Owner().GetComponentInChildren<Model<>>(true));
    }
    return m_model.Get();
}

View<>* BaseApplication<>::view() {
    if (!m_view) {
        m_view = Ref<View<>>(Owner().GetComponentInChildren<View<>>(true));
    }
    return m_view.Get();
}

Controller<>* BaseApplication<>::controller() {
    if (!m_controller) {
        m_controller = Ref<Controller<>>(Owner().GetComponentInChildren<Controller<>>(true));
    }
    return m_controller.Get();
}

int BaseApplication<>::levelId() const {
    return SceneManager::Active().BuildIndex();
}

std::string BaseApplication<>::levelName() const {
    return SceneManager::Active().Name();
}

std::string BaseApplication<>::TargetText(Component* target) {
    if (!target) {
        return "null";
    }
    std::string type(target->TypeName());
    return target->Owner().Name() + " (" + (type.empty() ? "component" : type) + ")";
}

void BaseApplication<>::Notify(const std::string& p_event, Component* p_target,
                               NotificationData& p_data) {
    // The text is built on every dispatch, even when `verbose` is below 6 and Log drops it.
    Log(p_event + " [" + TargetText(p_target) + "]", 6);
    Traverse([&](SceneObject& node) {
        // Collected first: a controller may add components while it handles.
        for (Controller<>* controller : node.GetComponents<Controller<>>()) {
            controller->OnNotification(p_event, p_target, p_data);
        }
        // Traverse goes on below this node whatever its controllers did; a controller cannot stop
        // the dispatch.
        return true;
    });
}

void BaseApplication<>::Notify(const std::string& p_event, Component* p_target,
                               NotificationData&& p_data) {
    // A named rvalue reference is an lvalue, so this picks the by-reference overload and does not
    // call itself.
    Notify(p_event, p_target, p_data);
}

void BaseApplication<>::Notify(float p_delay, const std::string& p_event, Component* p_target,
                               NotificationData p_data) {
    // The routine outlives this call, so it takes its own event and data by value and holds the
    // target through a Ref, not a bare pointer.
    StartRoutine(TimedNotify(p_delay, p_event, Ref<Component>(p_target), std::move(p_data)));
}

Routine BaseApplication<>::TimedNotify(float delay, std::string event, Ref<Component> target,
                                       NotificationData data) {
    co_await Wait(delay);
    Notify(event, target.Get(), data);
}

void BaseApplication<>::OnStart() {
    if (m_first_scene) {
        // The flag is shared by all applications: one that starts later skips this branch and
        // sends only "scene.start".
        m_first_scene = false;
        ReportSceneLoad();
    }
    // Controllers read the data by position: 0 is the name as a std::string, 1 the build index as
    // an int.
    Notify("scene.start", this, NotificationData{levelName(), levelId()});
    Subscribe();
}

void BaseApplication<>::OnEnable() {
    // Before the first frame the start-up reports the scene itself.
    if (Started()) {
        Subscribe();
    }
}

void BaseApplication<>::OnDisable() {
    SceneManager::OnSceneLoaded.UnsubscribeAll(this);
}

void BaseApplication<>::Subscribe() {
    // Removing the earlier subscription first keeps it to one per application, however often this
    // runs; two would report each load twice.
    SceneManager::OnSceneLoaded.UnsubscribeAll(this);
    SceneManager::OnSceneLoaded.Subscribe(
        this, [this](const SceneInfo&, LoadMode) { ReportSceneLoad(); });
}

void BaseApplication<>::ReportSceneLoad() {
    Notify("scene.load", this, NotificationData{levelName(), levelId()});
}

}  // namespace CrossPromotion
