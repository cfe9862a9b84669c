#pragma once
// Lifecycle contract of everything attached to a SceneObject (engine
// components and scripts alike), called by the engine on the game thread:
//
//   OnCreate   once, the first time the object is active in the hierarchy
//              after the component was added (also when added disabled);
//   OnEnable   each time the component becomes enabled while its object is
//              active in the hierarchy (right after OnCreate the first time);
//   OnDisable  each time that stops being so, and before OnDestroy;
//   OnDestroy  once, when the component or its object is destroyed, if
//              OnCreate ran (even when the script never started).
//
// Scripts add the per-frame calls (see Script.h). A component never outlives
// its object; Refs to it read as empty once it is destroyed.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Notification.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"

namespace platform {

class SceneObject;
struct TypeInfo;

class Component : public Object, public Registered {
  public:
    ~Component() override;

    // The object this component is attached to; valid for the component's life.
    SceneObject& Owner() const { return *owner_; }
    // The registered type name ("SceneLoader", "BoxCollider"), or "" if unregistered.
    std::string_view TypeName() const;

    bool Enabled() const { return enabled_; }
    // Enables or disables the component; calls OnEnable / OnDisable as needed.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Created() const { return created_; }

    // Raised with (component, true) right after a component's OnEnable and
    // with (component, false) right before its OnDisable, for every type:
    // systems that keep typed lists of what is live (the drawing's lists of
    // renderers and canvases) follow it instead of walking the scenes. A
    // listener must not add, remove, enable or disable components.
    static Notification<Component&, bool> OnLiveChanged;

  protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class SceneObject;
    friend class Engine;
    friend class Script;
    friend struct TypeRegistrar;
    friend class SceneFile;
    friend class ObjectReader;
    friend class SceneClone;

    // Called by SceneObject as the active-and-enabled state changes.
    void Activate();
    void Deactivate();
    void RunDestroy();

    SceneObject* owner_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool isScript_ = false;
    // The per-frame hooks a script answers (detail/ScriptHooks.h).
    std::uint8_t hooks_ = 15;
};

}  // namespace platform
