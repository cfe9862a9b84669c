#pragma once
// The registry of the types data names: components and scripts, and the state
// hooks of animator controllers. For each: its name, the fields data may set,
// and (components) the methods and routines data may reach by name. Each type
// registers itself in its own .cpp, next to the code it describes:
//
//   REGISTER_SCRIPT(WalkForward,
//       field("speed", &WalkForward::speed),
//       field("Target", &WalkForward::Target),
//       method("OnClick", &WalkForward::OnClick),
//       routine("GateOpen", &WalkForward::GateOpen));
//
// (state hooks with REGISTER_STATE_HOOK, platform/animation/StateHookRegistration.h).
// A type derived from another registered type lists `base<Base>()` first and
// inherits the base's fields, methods and routines. One name names one type
// whatever its kind: a second registration of a name is refused with an
// error. Registration runs during static initialisation; lookups afterwards
// never change the tables.
#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Macros.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Registered.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/core/detail/ScriptHooks.h"

namespace platform {

struct FieldInfo {
    std::string name;
    const char* kind;  // "a number", "an object path", ...
    // Reads the field of `target` (of the field's type) from data; false with ctx.error set.
    std::function<bool(Registered& target, const nlohmann::json& value, FieldContext& ctx)> read;
    // Copies the field from `source` to `target` (same type), remapping references.
    std::function<void(const Registered& source, Registered& target, const CloneMap& map)> copy;
};

// What argument a method reached by name takes.
enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* ArgKindName(ArgKind kind);

struct MethodInfo {
    std::string name;
    ArgKind arg;
    // Calls the method; false (with `error` set) when the argument does not fit.
    std::function<bool(Component& target, const MethodArg& arg, std::string& error)> invoke;
};

struct RoutineInfo {
    std::string name;
    ArgKind arg;
    // Makes the routine (not yet started); false (with `error` set) when the
    // argument does not fit, as for methods.
    std::function<bool(Component& target, const MethodArg& arg, Routine& out, std::string& error)>
        make;
};

// What a registered type is made as: a component (or script) placed on a
// scene object, or a state hook an animator controller's state carries.
enum class TypeKind { Component, StateHook };
// "component", "state hook".
const char* TypeKindName(TypeKind kind);

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Component;
    std::type_index type = typeid(void);
    bool isScript = false;
    std::type_index baseType = typeid(void);  // registered base type, if any
    // The class instances are made as and owned through (Component, AnimationStateHook).
    std::type_index root = typeid(void);
    // Makes a new instance; the caller owns it (see Create). Null for abstract types.
    std::function<Registered*()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<RoutineInfo> routines;

    // A new instance, owned as `Root`, the class the type's kind is made as.
    template <class Root>
    std::unique_ptr<Root> Create() const {
        assert(create && "an abstract type cannot be made");
        assert(root == typeid(Root) && "a type is made as the root class of its kind");
        return std::unique_ptr<Root>(static_cast<Root*>(create()));
    }
    const TypeInfo* Base() const;
    // Lookups that also search the base types.
    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    const RoutineInfo* FindRoutine(std::string_view routine) const;
    // True when this type is `other` or derives from it.
    bool IsA(const TypeInfo& other) const;
    // Every field including the bases', bases first.
    std::vector<const FieldInfo*> AllFields() const;
};

class Registry {
  public:
    // Adds a type; a name already registered (of any kind) is refused with an error.
    static void Add(TypeInfo info);
    // The type of `kind` registered under `name`, or null.
    static const TypeInfo* Find(std::string_view name, TypeKind kind = TypeKind::Component);
    // As Find, with `error` saying why there is none: "unknown component type
    // \"X\"", or "\"X\" is a state hook type, not a component type".
    static const TypeInfo* Find(std::string_view name, TypeKind kind, std::string& error);
    // As Find with `error`, for a type data asks to make: an abstract type is
    // refused too ("the component type \"X\" is abstract").
    static const TypeInfo* FindToCreate(std::string_view name, TypeKind kind, std::string& error);
    // The registered type of a C++ type, or null.
    static const TypeInfo* Find(std::type_index type);
    // Every registered type of every kind, by name.
    static std::vector<const TypeInfo*> All();
};

// Whether `arg` converts to a parameter of `kind` (anything fits None).
bool ArgFits(ArgKind kind, const MethodArg& arg);

// Converts a by-name argument to a C++ parameter type.
bool ConvertArg(const MethodArg& arg, int& out);
bool ConvertArg(const MethodArg& arg, float& out);
bool ConvertArg(const MethodArg& arg, bool& out);
bool ConvertArg(const MethodArg& arg, std::string& out);
bool ConvertArg(const MethodArg& arg, SceneObject*& out);

template <class... A>
using FirstArgOf = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;

template <class A>
constexpr ArgKind ArgKindOf() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        return ArgKind::Int;
    } else if constexpr (std::is_same_v<D, float>) {
        return ArgKind::Float;
    } else if constexpr (std::is_same_v<D, bool>) {
        return ArgKind::Bool;
    } else if constexpr (std::is_same_v<D, std::string>) {
        return ArgKind::String;
    } else if constexpr (std::is_same_v<D, SceneObject*>) {
        return ArgKind::Object;
    } else {
        static_assert(sizeof(D) == 0,
                      "methods reached by name take no argument or one int, float, bool, "
                      "std::string or SceneObject*");
        return ArgKind::None;
    }
}

namespace registration {

template <class C, class M>
struct FieldSpec {
    const char* name;
    M C::*member;
};
template <class C, class M>
FieldSpec<C, M> field(const char* name, M C::*member) {
    return {name, member};
}

template <class C, class... A>
struct MethodSpec {
    const char* name;
    void (C::*fn)(A...);
};
template <class C, class... A>
MethodSpec<C, A...> method(const char* name, void (C::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "methods reached by name take at most one argument");
    return {name, fn};
}

template <class C, class... A>
struct RoutineSpec {
    const char* name;
    Routine (C::*fn)(A...);
};
template <class C, class... A>
RoutineSpec<C, A...> routine(const char* name, Routine (C::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "routines started by name take at most one argument");
    return {name, fn};
}

template <class B>
struct BaseSpec {};
template <class B>
BaseSpec<B> base() {
    return {};
}

}  // namespace registration

struct TypeRegistrar {
    // A component or script type.
    template <class T, class Specs>
    TypeRegistrar(std::type_identity<T> type, const char* name, Specs specs)
        : TypeRegistrar(type, std::type_identity<Component>{}, TypeKind::Component, name,
                        std::move(specs)) {}

    // A type of `kind`, made as and owned through `Root` (its kind's base class).
    template <class T, class Root, class Specs>
    TypeRegistrar(std::type_identity<T>, std::type_identity<Root>, TypeKind kind, const char* name,
                  Specs specs) {
        static_assert(std::is_base_of_v<Root, T>, "a registered type derives from its kind's root");
        static_assert(std::is_base_of_v<Registered, Root>,
                      "the root of a registered kind derives from Registered");
        TypeInfo info;
        info.name = name;
        info.kind = kind;
        info.type = typeid(T);
        info.root = typeid(Root);
        info.isScript = std::is_base_of_v<Script, T>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = []() -> Registered* {
                T* made = new T();
                if constexpr (std::is_base_of_v<Component, T>) {
                    static_cast<Component*>(made)->hooks_ = detail::HooksOf<T>();
                }
                return static_cast<Root*>(made);
            };
        }
        std::apply([&](auto&... spec) { (Add<T>(info, spec), ...); }, specs);
        Registry::Add(std::move(info));
    }

  private:
    template <class T, class C, class M>
    static void Add(TypeInfo& info, const registration::FieldSpec<C, M>& spec) {
        M C::*member = spec.member;
        info.fields.push_back(
            FieldInfo{spec.name, FieldTraits<M>::kKind,
                      [member](Registered& target, const nlohmann::json& value, FieldContext& ctx) {
                          M parsed = static_cast<T&>(target).*member;
                          if (!FieldTraits<M>::Read(value, parsed, ctx)) {
                              return false;
                          }
                          static_cast<T&>(target).*member = std::move(parsed);
                          return true;
                      },
                      [member](const Registered& source, Registered& target, const CloneMap& map) {
                          M& dst = static_cast<T&>(target).*member;
                          dst = static_cast<const T&>(source).*member;
                          FieldTraits<M>::Remap(dst, map);
                      }});
    }
    // Calls `fn` on `target` with `arg` converted to its parameter, if any;
    // false (with `error` set) when it does not convert. Shared by methods
    // and routines, so both take their argument alike.
    template <class T, class R, class C, class... A>
    static bool CallWith(R (C::*fn)(A...), Component& target, const MethodArg& arg, R* out,
                         std::string& error) {
        auto run = [&](auto&&... value) {
            if constexpr (std::is_void_v<R>) {
                (static_cast<T&>(target).*fn)(value...);
            } else {
                *out = (static_cast<T&>(target).*fn)(value...);
            }
        };
        if constexpr (sizeof...(A) == 0) {
            run();
        } else {
            FirstArgOf<A...> value{};
            if (!ConvertArg(arg, value)) {
                error = std::string("expects ") + ArgKindName(ArgKindOf<FirstArgOf<A...>>()) +
                        ", got " + arg.KindName();
                return false;
            }
            run(value);
        }
        return true;
    }
    template <class... A>
    static ArgKind KindOfArgs() {
        if constexpr (sizeof...(A) == 1) {
            return ArgKindOf<FirstArgOf<A...>>();
        } else {
            return ArgKind::None;
        }
    }
    template <class T, class C, class... A>
    static void Add(TypeInfo& info, const registration::MethodSpec<C, A...>& spec) {
        static_assert(std::is_base_of_v<Component, T>, "only components have methods by name");
        auto fn = spec.fn;
        info.methods.push_back(
            MethodInfo{spec.name, KindOfArgs<A...>(),
                       [fn](Component& target, const MethodArg& arg, std::string& error) {
                           return CallWith<T, void>(fn, target, arg, nullptr, error);
                       }});
    }
    template <class T, class C, class... A>
    static void Add(TypeInfo& info, const registration::RoutineSpec<C, A...>& spec) {
        auto fn = spec.fn;
        info.routines.push_back(RoutineInfo{
            spec.name, KindOfArgs<A...>(),
            [fn](Component& target, const MethodArg& arg, Routine& out, std::string& error) {
                return CallWith<T, Routine>(fn, target, arg, &out, error);
            }});
    }
    template <class T, class B>
    static void Add(TypeInfo& info, const registration::BaseSpec<B>&) {
        static_assert(std::is_base_of_v<B, T>, "base<B>() names a base class of the type");
        info.baseType = typeid(B);
    }
};

}  // namespace platform

// Registers a component or script type under its C++ name.
#define REGISTER_COMPONENT(T, ...)                                                    \
    static const ::platform::TypeRegistrar DP_CONCAT(dpTypeRegistrar_, __COUNTER__) { \
        std::type_identity<T>{}, #T, [] {                                             \
            using namespace ::platform::registration;                                 \
            return std::make_tuple(__VA_ARGS__);                                      \
        }()                                                                           \
    }
#define REGISTER_SCRIPT(T, ...) REGISTER_COMPONENT(T, __VA_ARGS__)
// Registers under an explicit name (for types whose C++ name is qualified).
#define REGISTER_COMPONENT_AS(T, NAME, ...)                                           \
    static const ::platform::TypeRegistrar DP_CONCAT(dpTypeRegistrar_, __COUNTER__) { \
        std::type_identity<T>{}, NAME, [] {                                           \
            using namespace ::platform::registration;                                 \
            return std::make_tuple(__VA_ARGS__);                                      \
        }()                                                                           \
    }
