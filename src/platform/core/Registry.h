#pragma once
// The registry of component and script types: their names, the fields scene
// data may set, and the methods and routines data may reach by name. Each
// type registers itself in its own .cpp, next to the code it describes:
//
//   REGISTER_SCRIPT(WalkForward,
//       field("speed", &WalkForward::speed),
//       field("Target", &WalkForward::Target),
//       method("OnClick", &WalkForward::OnClick),
//       routine("GateOpen", &WalkForward::GateOpen));
//
// A type derived from another registered type lists `base<Base>()` first and
// inherits the base's fields, methods and routines. Registration runs during
// static initialisation; lookups afterwards never change the tables.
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
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/core/detail/ScriptHooks.h"

namespace platform {

struct FieldInfo {
    std::string name;
    const char* kind;  // "a number", "an object path", ...
    // Reads the field of `target` from scene data; false with ctx.error set.
    std::function<bool(Component& target, const nlohmann::json& value, FieldContext& ctx)> read;
    // Copies the field from `source` to `target` (same type), remapping references.
    std::function<void(const Component& source, Component& target, const CloneMap& map)> copy;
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

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isScript = false;
    std::type_index baseType = typeid(void);             // registered base type, if any
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<RoutineInfo> routines;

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
    static void Add(TypeInfo info);
    // The type registered under `name`, or null.
    static const TypeInfo* Find(std::string_view name);
    // The registered type of a C++ type, or null.
    static const TypeInfo* Find(std::type_index type);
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
    template <class T, class Specs>
    TypeRegistrar(std::type_identity<T>, const char* name, Specs specs) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.isScript = std::is_base_of_v<Script, T>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = [] {
                auto made = std::unique_ptr<Component>(new T());
                made->hooks_ = detail::HooksOf<T>();
                return made;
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
                      [member](Component& target, const nlohmann::json& value, FieldContext& ctx) {
                          M parsed = static_cast<T&>(target).*member;
                          if (!FieldTraits<M>::Read(value, parsed, ctx)) {
                              return false;
                          }
                          static_cast<T&>(target).*member = std::move(parsed);
                          return true;
                      },
                      [member](const Component& source, Component& target, const CloneMap& map) {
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
