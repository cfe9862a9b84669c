/*
 * Turns changes of enabled state and hierarchy activity into lifecycle callbacks, creation and
 * destruction at most once each. Activate and Deactivate pair up through live_, keeping the
 * engine's script lists and the OnLiveChanged listeners in step. Callbacks may re-enter these
 * methods, so flags change before a callback runs and Activate tests them again afterwards.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/core/Trace.h"
#include "platform/core/detail/CallScheduler.h"
#include "platform/core/detail/EngineAccess.h"

namespace platform {

Notification<Component&, bool> Component::OnLiveChanged;

Component::~Component() = default;

std::string_view Component::TypeName() const {
    if (!typeInfo_) {
        // A failed lookup leaves typeInfo_ null, so an unregistered type is looked up again on
        // each call.
        const_cast<Component*>(this)->typeInfo_ = Registry::Find(typeid(*this));
    }
    return typeInfo_ ? std::string_view(typeInfo_->name) : std::string_view();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) {
        return;
    }
    enabled_ = enabled;
    if (Trace::Enabled() && owner_) {
        Trace::Emit("component.enabled", {{"path", owner_->Path()},
                                          {"component", std::string(TypeName())},
                                          {"enabled", enabled}});
    }
    // On an inactive object only the flag changes; Activate reads it once the object becomes
    // active.
    if (owner_ && owner_->ActiveInHierarchy()) {
        if (enabled) {
            Activate();
        } else {
            Deactivate();
        }
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::Activate() {
    if (destroyed_) {
        return;
    }
    if (!created_) {
        created_ = true;
        OnCreate();
        if (destroyed_ || !owner_->ActiveInHierarchy()) {
            return;
        }
    }
    if (enabled_ && !live_) {
        live_ = true;
        OnEnable();
        // If OnEnable disabled the component, Deactivate has already run, so neither the engine
        // nor the listeners may be told it is live.
        if (isScript_ && live_) {
            detail::EngineAccess::ScriptBecameLive(Engine::Current(), static_cast<Script*>(this));
        }
        if (live_) {
            OnLiveChanged.Raise(*this, true);
        }
    }
}

void Component::Deactivate() {
    if (!live_) {
        return;
    }
    live_ = false;
    if (isScript_) {
        detail::EngineAccess::ScriptStoppedLive(Engine::Current(), static_cast<Script*>(this));
    }
    OnLiveChanged.Raise(*this, false);
    OnDisable();
}

void Component::RunDestroy() {
    if (destroyed_) {
        return;
    }
    Deactivate();
    destroyed_ = true;
    destroyPending_ = true;
    // Routines and scheduled calls are dropped before OnDestroy; TryCurrent allows for no engine
    // being current.
    if (isScript_) {
        auto* script = static_cast<Script*>(this);
        script->StopAllRoutines();
        if (Engine* e = Engine::TryCurrent()) {
            detail::EngineAccess::Calls(*e).CancelAll(script);
        }
    }
    if (created_) {
        OnDestroy();
    }
}

}  // namespace platform
