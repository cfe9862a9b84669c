// Calls by name: see NamedCall.h. Lookups walk the registered type and its
// bases (TypeInfo::Find*), nothing is cached between calls, so a component
// added or removed since is always seen as it is now.
#include "platform/core/NamedCall.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

namespace platform {

namespace {

const char* KindWord(NamedKinds kinds) {
    switch (kinds) {
        case NamedKinds::Method:
            return "method";
        case NamedKinds::Routine:
            return "routine";
        case NamedKinds::MethodOrRoutine:
            return "method or routine";
    }
    return "method";
}

bool Wants(NamedKinds kinds, NamedKinds one) {
    // The kinds are bits: MethodOrRoutine (3) & Routine (2) is 2, so wanted; Method (1) & Routine
    // (2) is 0, so not.
    return (static_cast<int>(kinds) & static_cast<int>(one)) != 0;
}

// The registered type of `c` when it passes the query's filters, else null.
const TypeInfo* Eligible(const Component& c, const NamedCallQuery& query) {
    if (c.IsDestroyPending()) {
        return nullptr;
    }
    const TypeInfo* t = Registry::Find(typeid(c));
    if (!t) {
        return nullptr;
    }
    // A query for methods or routines does not demand a script here, since a plain component may
    // still offer the method; Bind checks isScript again before it looks for a routine.
    const bool needsScript = query.scriptsOnly || query.kinds == NamedKinds::Routine;
    if (needsScript && !t->isScript) {
        return nullptr;
    }
    if (!query.type.empty()) {
        const TypeInfo* wanted = Registry::Find(query.type);
        // A type name that is not registered fits no component; it does not switch the filter off.
        if (!wanted || !t->IsA(*wanted)) {
            return nullptr;
        }
    }
    return t;
}

// Tries the method before the routine, which gives methods precedence when both share the name. On
// false `out` is left as it was.
bool Bind(Component& c, const TypeInfo& t, const NamedCallQuery& query, BoundCall& out) {
    if (Wants(query.kinds, NamedKinds::Method)) {
        if (const MethodInfo* m = t.FindMethod(query.name)) {
            out = BoundCall(&c, m, nullptr);
            return true;
        }
    }
    if (Wants(query.kinds, NamedKinds::Routine) && t.isScript) {
        if (const RoutineInfo* r = t.FindRoutine(query.name)) {
            out = BoundCall(&c, nullptr, r);
            return true;
        }
    }
    return false;
}

}  // namespace

BoundCall::BoundCall(Component* target, const MethodInfo* method, const RoutineInfo* routine)
    : target_(target), method_(method), routine_(routine) {}

const std::string& BoundCall::Name() const {
    // Static, so that an unbound call can also return a reference that stays valid.
    static const std::string kNone;
    return method_ ? method_->name : routine_ ? routine_->name : kNone;
}

ArgKind BoundCall::Arg() const {
    return method_ ? method_->arg : routine_ ? routine_->arg : ArgKind::None;
}

bool BoundCall::Accepts(const MethodArg& arg, std::string& error) const {
    // An unbound call has no parameter to clash with, so it accepts any argument; Invoke is what
    // refuses it.
    if (!*this || ArgFits(Arg(), arg)) {
        return true;
    }
    error = std::string(IsRoutine() ? "routine" : "method") + " \"" + Name() + "\" takes " +
            ArgKindName(Arg()) + ", the arg is " + arg.KindName();
    return false;
}

CallOutcome BoundCall::Invoke(const MethodArg& arg, std::string& error,
                              RoutineHandle* started) const {
    // The weak reference is read once, and reads as null after the component is destroyed. The
    // method and routine pointers are not tied to that, so they still supply the name for the
    // message.
    Component* c = target_.Get();
    if (!c || !*this) {
        error = "the target of \"" + Name() + "\" is gone";
        return CallOutcome::Refused;
    }
    if (method_) {
        if (!method_->invoke(*c, arg, error)) {
            // The registered function sets `error` to the end of a sentence; the name and the
            // object's path are put in front of it here, so its wording must read on from them.
            error = "method \"" + Name() + "\" of " + c->Owner().Path() + " " + error;
            return CallOutcome::Refused;
        }
        return CallOutcome::Done;
    }
    // The cast relies on Bind, which binds a routine only when the type is a script. A BoundCall
    // made directly or retargeted must keep to that.
    auto& script = static_cast<Script&>(*c);
    // Checked before the routine is made, so on an inactive object the argument is not even
    // converted and a misfit in it goes unreported.
    if (!script.CanStartRoutines()) {
        error =
            "routine \"" + Name() + "\" not started: object " + c->Owner().Path() + " is inactive";
        return CallOutcome::Inactive;
    }
    Routine made;
    if (!routine_->make(*c, arg, made, error)) {
        error = "routine \"" + Name() + "\" of " + c->Owner().Path() + " " + error;
        return CallOutcome::Refused;
    }
    RoutineHandle h = script.StartRoutineNamed(std::move(made), routine_->name);
    // `started` is written only when a routine has started; a method call or a failure leaves the
    // caller's handle untouched.
    if (started) {
        *started = h;
    }
    return CallOutcome::Done;
}

void BoundCall::InvokeLogged(const MethodArg& arg, std::string_view context) const {
    std::string error;
    switch (Invoke(arg, error)) {
        case CallOutcome::Done:
            return;
        case CallOutcome::Refused:
            Log::Error(std::string(context) + error);
            return;
        case CallOutcome::Inactive:
            Log::Warning(std::string(context) + error);
            return;
    }
}

// The caller has already chosen the component, so Eligible is not consulted: the query's type and
// scriptsOnly have no effect, and a component awaiting destruction still binds.
bool ResolveNamedCall(Component& target, const NamedCallQuery& query, BoundCall& out,
                      std::string& error) {
    const TypeInfo* t = Registry::Find(typeid(target));
    if (t && Bind(target, *t, query, out)) {
        return true;
    }
    error = "no " + std::string(KindWord(query.kinds)) + " named \"" + std::string(query.name) +
            "\" on " + (t ? t->name : std::string("an unregistered script")) + " of " +
            target.Owner().Path();
    return false;
}

bool ResolveNamedCall(const SceneObject& object, const NamedCallQuery& query, BoundCall& out,
                      std::string& error) {
    if (FindNamedCall(object, query, 0, out) >= 0) {
        return true;
    }
    error = MissingNamedCall(object, query);
    return false;
}

// The result is an index to continue from. If components 1 and 2 of three fit, a search from 0
// gives 1, from 2 gives 2, and from 3 gives -1.
long FindNamedCall(const SceneObject& object, const NamedCallQuery& query, size_t from,
                   BoundCall& out) {
    for (size_t i = from; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        const TypeInfo* t = Eligible(*c, query);
        if (t && Bind(*c, *t, query, out)) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::string MissingNamedCall(const SceneObject& object, const NamedCallQuery& query) {
    // Same condition as needsScript in Eligible; keep the two alike, or the message names the
    // wrong sort of component. A Routine query "Open" with type "Panel" on /Canvas reads: no
    // script Panel of /Canvas has a routine "Open".
    const bool scripts = query.scriptsOnly || query.kinds == NamedKinds::Routine;
    std::string who = scripts ? "script" : "component";
    if (!query.type.empty()) {
        who += " " + std::string(query.type);
    }
    return "no " + who + " of " + object.Path() + " has a " + KindWord(query.kinds) + " \"" +
           std::string(query.name) + "\"";
}

}  // namespace platform
