#pragma once
// Registers a state hook type in the engine's type registry (the one that
// knows components and scripts), so that an animator controller's data can
// name it. Each hook type registers itself in its own .cpp, with the fields
// the data may set, using the same field() specs and FieldTraits as
// components do:
//
//   REGISTER_STATE_HOOK(DinoStartWalk, field("speed", &DinoStartWalk::speed));
//   REGISTER_STATE_HOOK(ShowBack);
//
// A hook type derived from another registered one lists base<Base>() first
// and inherits its fields. A hook's name is unique across every kind of
// registered type. Hook fields cannot name scene objects: the data is an
// asset shared by every scene.
#include "platform/animation/AnimationStateHook.h"
#include "platform/core/Macros.h"
#include "platform/core/Registry.h"

// Registers a state hook type under its C++ name.
#define REGISTER_STATE_HOOK(T, ...)                                                    \
    static const ::platform::TypeRegistrar DP_CONCAT(dpTypeRegistrar_, __COUNTER__) {  \
        std::type_identity<T>{}, std::type_identity<::platform::AnimationStateHook>{}, \
            ::platform::TypeKind::StateHook, #T, [] {                                  \
                using namespace ::platform::registration;                              \
                return std::make_tuple(__VA_ARGS__);                                   \
            }()                                                                        \
    }
