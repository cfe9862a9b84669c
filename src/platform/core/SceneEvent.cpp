/*
 * Keeps a list of actions behind a shared pointer, adds to it from code or from scene data, and
 * runs it in order. Changes go through Edit, which first makes the list this event's own, so a
 * running Invoke and other copies of the event keep the list they hold. Named calls are resolved
 * and their argument checked before they are bound; the reader of scene data does this for a whole
 * JSON list and hands over the result only if every action was good.
 */
#include "platform/core/SceneEvent.h"

#include "platform/core/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

namespace platform {

// The result must not be kept across a copy or an Invoke of this event: the list may then be
// shared, and a write through the old reference would reach the other holders.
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
    a.listener = std::move(listener);
    // The first token is 1 and removal does not free a token for reuse; actions that are not
    // listeners keep 0.
    a.token = ++lastToken_;
    Edit().push_back(std::move(a));
    return lastToken_;
}

void SceneEvent::RemoveListener(int token) {
    if (actions_) {
        // Called from inside Invoke, this edits a copy, so a listener removed before its turn
        // still runs in that Invoke and is gone from the next.
        std::erase_if(Edit(), [token](const Action& a) { return a.listener && a.token == token; });
    }
}

void SceneEvent::RemoveAllListeners() {
    if (actions_) {
        std::erase_if(Edit(), [](const Action& a) { return static_cast<bool>(a.listener); });
    }
}

bool SceneEvent::BindNamed(Component* target, std::string_view name, NamedKinds kind,
                           MethodArg arg) {
    BoundCall call;
    std::string error;
    if (!target) {
        Log::Error("scene event: cannot bind \"" + std::string(name) + "\" to nothing");
        return false;
    }
    // Accepts asks the resolved call, so it comes second; whichever fails gives the text in error,
    // and the list is left untouched.
    if (!ResolveNamedCall(*target, {name, kind}, call, error) || !call.Accepts(arg, error)) {
        Log::Error("scene event: " + error);
        return false;
    }
    Bind(call, std::move(arg));
    return true;
}

bool SceneEvent::BindMethod(Component* target, std::string_view method, MethodArg arg) {
    return BindNamed(target, method, NamedKinds::Method, std::move(arg));
}

bool SceneEvent::BindRoutine(Component* target, std::string_view routine, MethodArg arg) {
    return BindNamed(target, routine, NamedKinds::Routine, std::move(arg));
}

// Checks nothing itself: callers resolve the call and test the argument with Accepts first.
void SceneEvent::Bind(const BoundCall& call, MethodArg arg) {
    Action a;
    a.call = call;
    a.arg = std::move(arg);
    Edit().push_back(std::move(a));
}

void SceneEvent::BindSetActive(SceneObject* target, bool active) {
    Action a;
    a.object = target;
    a.arg = MethodArg(active);
    Edit().push_back(std::move(a));
}

void SceneEvent::Invoke() const {
    // Holding the list: actions may rebind this event (a button replacing its
    // listeners on click, which then edits a copy) or destroy their targets,
    // even the event itself.
    const std::shared_ptr<const std::vector<Action>> running = actions_;
    if (!running) {
        return;
    }
    // Targets are looked up at each action's turn, because an earlier action may have destroyed a
    // later one's target. The loop may use only running, as the event itself may be gone by then.
    for (const Action& a : *running) {
        if (a.listener) {
            a.listener();
        } else if (SceneObject* o = a.object.Get()) {
            bool active = false;
            ConvertArg(a.arg, active);
            o->SetActive(active);
        } else if (a.call.Target()) {
            a.call.InvokeLogged(a.arg, "scene event: ");
        }
    }
}

// --- reading from scene data ---------------------------------------------------

namespace {

// The action's "arg": nothing, a number, a flag, a text or {"object": path}.
bool ReadArg(const nlohmann::json& a, const std::string& at, MethodArg& arg, FieldContext& ctx) {
    if (!a.contains("arg")) {
        return true;
    }
    const auto& v = a["arg"];
    if (v.is_boolean()) {
        arg = MethodArg(v.get<bool>());
    } else if (v.is_number_integer()) {
        // Whole numbers are tested before is_number, which accepts them too: 3 becomes an int
        // argument, 3.0 a float.
        const auto whole = JsonWholeNumberOf<int>(v);
        if (!whole) {
            ctx.Fail(at + "arg: the number " + v.dump() + " is beyond the range of an integer");
            return false;
        }
        arg = MethodArg(*whole);
    } else if (v.is_number()) {
        // Tested as a double, before narrowing: 1e300 is a valid double but too large for a float.
        if (!FitsFloat(v.get<double>())) {
            ctx.Fail(at + "arg: the number " + v.dump() + " is beyond the range of a float");
            return false;
        }
        arg = MethodArg(v.get<float>());
    } else if (v.is_string()) {
        arg = MethodArg(v.get<std::string>());
    } else if (v.is_object() && v.contains("object")) {
        SceneObject* o = nullptr;
        if (!ReadObjectPath(v["object"], o, ctx)) {
            ctx.error = at + "arg: " + ctx.error;
            return false;
        }
        arg = MethodArg(o);
    } else if (!v.is_null()) {
        ctx.Fail(at + "arg must be a number, boolean, text or {\"object\": path}");
        return false;
    }
    return true;
}

}  // namespace

bool FieldTraits<SceneEvent>::Read(const nlohmann::json& j, SceneEvent& out, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    // Filled apart from out, so that a bad action at any index leaves out as it was.
    SceneEvent event;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& a = j[i];
        const std::string at = "[" + std::to_string(i) + "]: ";
        const bool startsRoutine = a.is_object() && a.contains("routine");
        const char* nameKey = startsRoutine ? "routine" : "method";
        // The contains tests must stay ahead of a[nameKey], since indexing a const JSON object by
        // a missing key is undefined.
        if (!a.is_object() || !a.contains("target") || !a.contains(nameKey) ||
            !a[nameKey].is_string() || (startsRoutine && a.contains("method"))) {
            ctx.Fail(at +
                     "an action is {\"target\": path, \"method\" (or \"routine\"): name, "
                     "\"arg\": value}");
            return false;
        }
        SceneObject* target = nullptr;
        if (!ReadObjectPath(a["target"], target, ctx)) {
            ctx.error = at + ctx.error;
            return false;
        }
        if (!target) {
            ctx.Fail(at + "an action needs a target");
            return false;
        }
        const std::string name = a[nameKey].get<std::string>();
        MethodArg arg;
        if (!ReadArg(a, at, arg, ctx)) {
            return false;
        }
        const std::string type = a.contains("component") && a["component"].is_string()
                                     ? a["component"].get<std::string>()
                                     : std::string();
        // Without a component, SetActive belongs to the object itself; with one, the name is
        // looked up like any other method.
        if (!startsRoutine && name == "SetActive" && type.empty()) {
            bool active = false;
            if (!ConvertArg(arg, active)) {
                ctx.Fail(at + "SetActive takes a boolean arg");
                return false;
            }
            event.BindSetActive(target, active);
            continue;
        }
        NamedCallQuery query{name, startsRoutine ? NamedKinds::Routine : NamedKinds::Method, type};
        BoundCall call;
        std::string error;
        if (!ResolveNamedCall(*target, query, call, error) || !call.Accepts(arg, error)) {
            ctx.Fail(at + error);
            return false;
        }
        event.Bind(call, std::move(arg));
    }
    out = std::move(event);
    return true;
}

void FieldTraits<SceneEvent>::Remap(SceneEvent& event, const CloneMap& map) {
    // A copied event shares its list with the source; MutableActions separates them first, so
    // retargeting the clone leaves the source's actions alone.
    for (auto& a : event.MutableActions()) {
        if (Component* c = a.call.Target()) {
            a.call.Retarget(static_cast<Component*>(map.Map(c)));
        }
        if (SceneObject* o = a.object.Get()) {
            a.object = static_cast<SceneObject*>(map.Map(o));
        }
    }
}

}  // namespace platform
