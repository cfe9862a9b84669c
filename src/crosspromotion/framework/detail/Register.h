#pragma once
// Registers a framework script under a name of its own: class templates would
// otherwise be named with their argument lists ("ButtonView<>").
#include "platform/core/Macros.h"
#include "platform/core/Registry.h"

#define CP_REGISTER(Type, Name, ...)                                                  \
    static const ::platform::TypeRegistrar DP_CONCAT(cpTypeRegistrar_, __COUNTER__) { \
        std::type_identity<Type>{}, Name, [] {                                        \
            using namespace ::platform::registration;                                 \
            return std::make_tuple(__VA_ARGS__);                                      \
        }()                                                                           \
    }
