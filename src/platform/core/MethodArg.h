#pragma once
// One argument for a method reached by name (scene events, scheduled calls,
// clip events, routines started by name): nothing, a number, a flag, a text or
// an object.
#include <string>
#include <variant>

#include "platform/core/Ref.h"

namespace platform {

class SceneObject;

struct MethodArg {
    std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>> value;

    MethodArg() = default;
    MethodArg(int v) : value(v) {}
    MethodArg(float v) : value(v) {}
    MethodArg(double v) : value(static_cast<float>(v)) {}
    MethodArg(bool v) : value(v) {}
    MethodArg(std::string v) : value(std::move(v)) {}
    MethodArg(const char* v) : value(std::string(v)) {}
    MethodArg(SceneObject* v) : value(Ref<SceneObject>(v)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value); }
    // "none", "int", "float", "bool", "string" or "object".
    const char* KindName() const;
};

}  // namespace platform
