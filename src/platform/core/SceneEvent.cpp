#include "platform/core/SceneEvent.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

namespace platform {

std::vector<SceneEvent::Action>& SceneEvent::Edit() {
    if (!actions_) {
        actions_ = std::make_shared<std::vector<Action>>();
    } else if (actions_.use_count() > 1) {
        actions_ = std::make_shared<std::vector<Action>>(*actions_);
    }
    return *actions_;
}

const std::vector<SceneEvent::Action>& SceneEvent::Actions() const {
    static const std::vector<Action> kNone;
    return actions_ ? *actions_ : kNone;
}

int SceneEvent::AddListener(std::function<void()> listener) {
    Action a;
    a.call = std::move(listener);
    a.token = ++lastToken_;
    Edit().push_back(std::move(a));
    return lastToken_;
}

void SceneEvent::RemoveListener(int token) {
    if (actions_) {
        std::erase_if(Edit(), [token](const Action& a) { return a.call && a.token == token; });
    }
}

void SceneEvent::RemoveAllListeners() {
    if (actions_) {
        std::erase_if(Edit(), [](const Action& a) { return static_cast<bool>(a.call); });
    }
}

void SceneEvent::BindMethod(Component* target, std::string method, MethodArg arg) {
    Action a;
    a.component = target;
    a.method = std::move(method);
    a.arg = std::move(arg);
    Edit().push_back(std::move(a));
}

void SceneEvent::BindRoutine(Component* target, std::string routine, MethodArg arg) {
    Action a;
    a.component = target;
    a.method = std::move(routine);
    a.arg = std::move(arg);
    a.routine = true;
    Edit().push_back(std::move(a));
}

void SceneEvent::BindSetActive(SceneObject* target, bool active) {
    Action a;
    a.object = target;
    a.method = "SetActive";
    a.arg = MethodArg(active);
    Edit().push_back(std::move(a));
}

namespace {

void CallMethod(Component& c, const SceneEvent::Action& a) {
    const TypeInfo* t = Registry::Find(typeid(c));
    const MethodInfo* m = t ? t->FindMethod(a.method) : nullptr;
    std::string error;
    if (!m) {
        Log::Error("scene event: no method \"" + a.method + "\" on " + c.Owner().Path());
    } else if (!m->invoke(c, a.arg, error)) {
        Log::Error("scene event: method \"" + a.method + "\" " + error);
    }
}

void StartRoutine(Component& c, const SceneEvent::Action& a) {
    if (auto* script = dynamic_cast<Script*>(&c)) {
        script->StartRoutine(a.method, a.arg);  // logs what keeps it from starting
    } else {
        Log::Error("scene event: routine \"" + a.method + "\" on " + c.Owner().Path() +
                   ", which is not a script");
    }
}

}  // namespace

void SceneEvent::Invoke() const {
    // Holding the list: actions may rebind this event (a button replacing its
    // listeners on click, which then edits a copy) or destroy their targets,
    // even the event itself.
    const std::shared_ptr<const std::vector<Action>> running = actions_;
    if (!running) {
        return;
    }
    for (const Action& a : *running) {
        if (a.call) {
            a.call();
        } else if (SceneObject* o = a.object.Get()) {
            bool active = false;
            ConvertArg(a.arg, active);
            o->SetActive(active);
        } else if (Component* c = a.component.Get()) {
            if (a.routine) {
                StartRoutine(*c, a);
            } else {
                CallMethod(*c, a);
            }
        }
    }
}

}  // namespace platform
