#pragma once
// Names of enumerations for scene data and the trace. Declare them once, at
// global scope, next to the enumeration:
//
//   DP_ENUM_NAMES(ButtonType, Start, Menu, Restart)
//
// Scene files then give the value as its name ("Menu") or as an integer.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Macros.h"

namespace platform {

template <class E>
struct EnumNames;  // specialised by DP_ENUM_NAMES

template <class E, class = void>
struct HasEnumNames : std::false_type {};
template <class E>
struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::Values())>> : std::true_type {};

// The name of `value`, or "" when it has none.
template <class E>
std::string_view EnumToName(E value) {
    for (auto& [v, n] : EnumNames<E>::Values()) {
        if (v == value) {
            return n;
        }
    }
    return {};
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (auto& [v, n] : EnumNames<E>::Values()) {
        if (n == name) {
            return v;
        }
    }
    return std::nullopt;
}

}  // namespace platform

#define DP_ENUM_NAMES_ENTRY(E, x) {E::x, #x},
#define DP_ENUM_NAMES(E, ...)                                                \
    template <>                                                              \
    struct platform::EnumNames<E> {                                          \
        static const std::vector<std::pair<E, std::string_view>>& Values() { \
            static const std::vector<std::pair<E, std::string_view>> values{ \
                DP_FOR_EACH(DP_ENUM_NAMES_ENTRY, E, __VA_ARGS__)};           \
            return values;                                                   \
        }                                                                    \
    };
