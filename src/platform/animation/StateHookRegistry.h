#pragma once
// The hook types an animator controller's data may name. Each hook type
// registers itself in its own .cpp, with the fields the data may set, using
// the same field() specs and FieldTraits as components do:
//
//   REGISTER_STATE_HOOK(DinoStartWalk, field("speed", &DinoStartWalk::speed));
//   REGISTER_STATE_HOOK(ShowBack);
//
// A hook type derived from another registered one lists base<Base>() first
// and inherits its fields. Hook fields cannot name scene objects: the data is
// an asset shared by every scene.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/animation/AnimationStateHook.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Macros.h"
#include "platform/core/Registry.h"

namespace platform {

struct StateHookField {
    std::string name;
    const char* kind;
    // Reads the field of `target` from controller data; false with ctx.error set.
    std::function<bool(AnimationStateHook& target, const nlohmann::json& value, FieldContext& ctx)>
        read;
};

struct StateHookType {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<AnimationStateHook>()> create;  // null for abstract types
    std::vector<StateHookField> fields;

    const StateHookType* Base() const;
    // The field named `field` here or in a base type, or null.
    const StateHookField* FindField(std::string_view field) const;
};

class StateHookRegistry {
  public:
    static void Add(StateHookType type);
    // The hook type registered under `name`, or null.
    static const StateHookType* Find(std::string_view name);
    static const StateHookType* Find(std::type_index type);
};

struct StateHookRegistrar {
    template <class T, class Specs>
    StateHookRegistrar(std::type_identity<T>, const char* name, Specs specs) {
        static_assert(std::is_base_of_v<AnimationStateHook, T>,
                      "REGISTER_STATE_HOOK needs a type derived from AnimationStateHook");
        StateHookType info;
        info.name = name;
        info.type = typeid(T);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
            info.create = [] { return std::unique_ptr<AnimationStateHook>(new T()); };
        }
        std::apply([&](auto&... spec) { (Add<T>(info, spec), ...); }, specs);
        StateHookRegistry::Add(std::move(info));
    }

  private:
    template <class T, class C, class M>
    static void Add(StateHookType& info, const registration::FieldSpec<C, M>& spec) {
        M C::*member = spec.member;
        info.fields.push_back(StateHookField{
            spec.name, FieldTraits<M>::kKind,
            [member](AnimationStateHook& target, const nlohmann::json& value, FieldContext& ctx) {
                M parsed = static_cast<T&>(target).*member;
                if (!FieldTraits<M>::Read(value, parsed, ctx)) {
                    return false;
                }
                static_cast<T&>(target).*member = std::move(parsed);
                return true;
            }});
    }
    template <class T, class B>
    static void Add(StateHookType& info, const registration::BaseSpec<B>&) {
        static_assert(std::is_base_of_v<B, T>, "base<B>() names a base class of the hook type");
        info.baseType = typeid(B);
    }
};

}  // namespace platform

// Registers a state hook type under its C++ name.
#define REGISTER_STATE_HOOK(T, ...)                                                             \
    static const ::platform::StateHookRegistrar DP_CONCAT(dpStateHookRegistrar_, __COUNTER__) { \
        std::type_identity<T>{}, #T, [] {                                                       \
            using namespace ::platform::registration;                                           \
            return std::make_tuple(__VA_ARGS__);                                                \
        }()                                                                                     \
    }
