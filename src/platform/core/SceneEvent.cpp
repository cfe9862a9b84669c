#include "platform/core/SceneEvent.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace platform {

int SceneEvent::AddListener(std::function<void()> listener) {
    Action a;
    a.call = std::move(listener);
    a.token = ++lastToken_;
    actions_.push_back(std::move(a));
    return lastToken_;
}

void SceneEvent::RemoveListener(int token) {
    std::erase_if(actions_, [token](const Action& a) { return a.call && a.token == token; });
}

void SceneEvent::RemoveAllListeners() {
    std::erase_if(actions_, [](const Action& a) { return static_cast<bool>(a.call); });
}

void SceneEvent::BindMethod(Component* target, std::string method, MethodArg arg) {
    Action a;
    a.component = target;
    a.method = std::move(method);
    a.arg = std::move(arg);
    actions_.push_back(std::move(a));
}

void SceneEvent::BindSetActive(SceneObject* target, bool active) {
    Action a;
    a.object = target;
    a.method = "SetActive";
    a.arg = MethodArg(active);
    actions_.push_back(std::move(a));
}

void SceneEvent::Invoke() const {
    // A snapshot: actions may rebind this event (a button replacing its
    // listeners on click) or destroy their targets.
    std::vector<Action> snapshot = actions_;
    for (auto& a : snapshot) {
        if (a.call) {
            a.call();
        } else if (SceneObject* o = a.object.Get()) {
            bool active = false;
            ConvertArg(a.arg, active);
            o->SetActive(active);
        } else if (Component* c = a.component.Get()) {
            const TypeInfo* t = Registry::Find(typeid(*c));
            const MethodInfo* m = t ? t->FindMethod(a.method) : nullptr;
            std::string error;
            if (!m) {
                Log::Error("scene event: no method \"" + a.method + "\" on " + c->Owner().Path());
            } else if (!m->invoke(*c, a.arg, error)) {
                Log::Error("scene event: method \"" + a.method + "\" " + error);
            }
        }
    }
}

}  // namespace platform
