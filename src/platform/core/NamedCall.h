#pragma once
// Calls by name: the one way scene events, animation events, tween handlers,
// scheduled calls, routines started by name and the scene files' load-time
// check find what a name means. A name resolves on a component (its
// registered type and bases), or on an object: its components in order,
// those being destroyed skipped, optionally only scripts, optionally only
// those of one registered type (or derived from it). A component whose type
// has both a method and a routine of the name resolves to the method when
// methods are asked for, else to the routine.
//
// What was wrong comes back as a message naming the object, the type and the
// name ("no script of /Canvas/Panel has a method \"Open\"").
#include <string>
#include <string_view>

#include "platform/core/MethodArg.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class Component;
class SceneObject;
struct MethodInfo;
struct RoutineInfo;
enum class ArgKind;

// What a name may mean.
enum class NamedKinds { Method = 1, Routine = 2, MethodOrRoutine = 3 };

// How invoking a bound call went.
enum class CallOutcome {
    Done,      // called, or the routine started
    Refused,   // the target is gone, or the argument does not convert
    Inactive,  // a routine on an inactive object: nothing started
};

struct NamedCallQuery {
    NamedCallQuery(std::string_view name_, NamedKinds kinds_, std::string_view type_ = {},
                   bool scriptsOnly_ = false)
        : name(name_), kinds(kinds_), type(type_), scriptsOnly(scriptsOnly_) {}

    std::string_view name;
    NamedKinds kinds;
    // Only components of this registered type (or derived from it); empty: any.
    std::string_view type;
    // Only scripts (routines are always on scripts).
    bool scriptsOnly;
};

// A name bound to a component: a registered method, or a routine to start.
class BoundCall {
  public:
    BoundCall() = default;
    BoundCall(Component* target, const MethodInfo* method, const RoutineInfo* routine);

    // The component while it exists.
    Component* Target() const { return target_.Get(); }
    bool IsRoutine() const { return routine_ != nullptr; }
    const std::string& Name() const;
    // What the method or routine takes.
    ArgKind Arg() const;
    explicit operator bool() const { return method_ || routine_; }

    // Calls the method, or starts the routine (its handle in `started` when
    // given), with `arg` converted to its parameter; anything but Done sets
    // `error`.
    CallOutcome Invoke(const MethodArg& arg, std::string& error,
                       RoutineHandle* started = nullptr) const;
    // Invoke, with what went wrong logged (an error, or a warning for an
    // inactive object), prefixed by `context` ("scene event: ").
    void InvokeLogged(const MethodArg& arg, std::string_view context = {}) const;
    // Whether `arg` converts to the parameter; false with `error` set
    // ("routine \"Take\" takes an int, the arg is string").
    bool Accepts(const MethodArg& arg, std::string& error) const;

    // The same call on another component of the same type (a clone).
    void Retarget(Component* target) { target_ = target; }

  private:
    Ref<Component> target_;
    const MethodInfo* method_ = nullptr;
    const RoutineInfo* routine_ = nullptr;
};

// The name on one component; false with `error` set.
bool ResolveNamedCall(Component& target, const NamedCallQuery& query, BoundCall& out,
                      std::string& error);
// The first component of `object` the name fits; false with `error` set.
bool ResolveNamedCall(const SceneObject& object, const NamedCallQuery& query, BoundCall& out,
                      std::string& error);
// The first component of `object` at index `from` or later that the name
// fits: its index with `out` bound, or -1.
long FindNamedCall(const SceneObject& object, const NamedCallQuery& query, size_t from,
                   BoundCall& out);
// What is wrong when no component of `object` fits the query.
std::string MissingNamedCall(const SceneObject& object, const NamedCallQuery& query);

// Runs `each(const BoundCall&)` with the call on every component of `object`
// the name fits, in order (components are counted afresh after each, so
// `each` may add or remove some); false with `error` set when none fits.
template <class F>
bool ForEachNamedCall(const SceneObject& object, const NamedCallQuery& query, F&& each,
                      std::string& error) {
    bool found = false;
    BoundCall call;
    for (long i = FindNamedCall(object, query, 0, call); i >= 0;
         i = FindNamedCall(object, query, static_cast<size_t>(i) + 1, call)) {
        found = true;
        each(static_cast<const BoundCall&>(call));
    }
    if (!found) {
        error = MissingNamedCall(object, query);
    }
    return found;
}

}  // namespace platform
