#pragma once
// The root of a promotion application: holds a model, a view and controllers
// in its subtree and dispatches every notification to those controllers.
//
// Dispatch is synchronous and re-entrant: when Notify returns every controller
// of the subtree (pre-order, components in order on each node) has run, and a
// notification sent from inside a controller is delivered at once, nested.
// Before its first frame the application reports "scene.start" (and, on the
// first start of the program only, "scene.load" for that scene first); later
// loads are reported as "scene.load" as they happen.
#include <cstdint>
#include <string>

#include "crosspromotion/framework/Controller.h"
#include "crosspromotion/framework/Element.h"
#include "crosspromotion/framework/Model.h"
#include "crosspromotion/framework/View.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace CrossPromotion {

template <>
class BaseApplication<void, void, void> : public Element<void> {
  public:
    // True until the first application of the program has started.
    static bool m_first_scene;

    // Log threshold: lines of a level up to this are written.
    std::int32_t verbose = 0;

    // The first Model / View / Controller on this object or below (depth
    // first), cached once found; null when there is none.
    Model<>* model();
    View<>* view();
    Controller<>* controller();

    // Build index and name of the active scene.
    int levelId() const;
    std::string levelName() const;

    // The application `cache` names, else the first one of the loaded scenes
    // (then cached); null when there is none.
    static BaseApplication<>* Find(platform::Ref<platform::Script>& cache);

    // Hands `p_event` to every controller of this subtree.
    void Notify(const std::string& p_event, platform::Component* p_target,
                NotificationData& p_data);
    void Notify(const std::string& p_event, platform::Component* p_target,
                NotificationData&& p_data = {});
    // The same after `p_delay` seconds of scaled game time (routine "TimedNotify").
    void Notify(float p_delay, const std::string& p_event, platform::Component* p_target,
                NotificationData p_data = {});

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    // A target as the dispatch log shows it: "Name (Type)".
    static std::string TargetText(platform::Component* target);

  private:
    platform::Routine TimedNotify(float delay, std::string event,
                                  platform::Ref<platform::Component> target, NotificationData data);
    void ReportSceneLoad();
    void Subscribe();

    platform::Ref<Model<>> m_model;
    platform::Ref<View<>> m_view;
    platform::Ref<Controller<>> m_controller;
};

template <class M, class V, class C>
class BaseApplication : public BaseApplication<> {
  public:
    // The parts as their own classes (std::logic_error for another class; null
    // when the part is missing).
    M* model() { return Typed<M>(BaseApplication<>::model()); }
    V* view() { return Typed<V>(BaseApplication<>::view()); }
    C* controller() { return Typed<C>(BaseApplication<>::controller()); }

  private:
    template <class T, class From>
    static T* Typed(From* part) {
        return part ? &detail::CastTo<T>(*part) : nullptr;
    }
};

}  // namespace CrossPromotion
