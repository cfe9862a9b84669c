/*
 * Holds the process-wide tables of registered types and answers lookups by name and kind or by C++
 * type. Add fills the tables and everything else only reads them. A type stores its base as a
 * type_index, so the member lookups ask the registry for that base at each step as they climb from
 * the derived type. The ConvertArg overloads decide which by-name arguments a parameter accepts,
 * and ArgFits runs the same overloads so that a check and a call agree.
 */
#include "platform/core/Registry.h"

#include <map>
#include <unordered_map>

#include "platform/core/Log.h"

namespace platform {
namespace {

struct Tables {
    // Owning each TypeInfo through a pointer keeps its address fixed while the vector grows, so
    // the raw pointers in both maps and those returned by lookups stay valid.
    std::vector<std::unique_ptr<TypeInfo>> types;
    // The transparent comparator lets find() take a string_view without building a string, and the
    // sorted order is what All() returns.
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

// A function-local static is built on first use, so registrars running during static
// initialisation find the tables ready whatever order the .cpp files are initialised in.
Tables& T() {
    static Tables tables;
    return tables;
}

}  // namespace

const char* ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "a boolean";
        case ArgKind::String:
            return "a text";
        case ArgKind::Object:
            return "an object";
    }
    return "?";
}

const char* MethodArg::KindName() const {
    // The cases follow the order of the alternatives in the variant, so reordering or inserting
    // one there means changing these numbers.
    switch (value.index()) {
        case 0:
            return "none";
        case 1:
            return "int";
        case 2:
            return "float";
        case 3:
            return "bool";
        case 4:
            return "string";
        default:
            return "object";
    }
}

const char* TypeKindName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Component:
            return "component";
        case TypeKind::StateHook:
            return "state hook";
    }
    return "?";
}

void Registry::Add(TypeInfo info) {
    Tables& t = T();
    if (auto it = t.byName.find(info.name); it != t.byName.end()) {
        // Two registrations of one name would make data ambiguous, whichever
        // kinds they are: the first one stays.
        std::string message = std::string(TypeKindName(info.kind)) + " type \"" + info.name +
                              "\" is registered twice";
        if (it->second->kind != info.kind) {
            message += std::string(" (already as a ") + TypeKindName(it->second->kind) + " type)";
        }
        Log::Error(message);
        return;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    t.types.push_back(std::move(owned));
    // The keys are read through `raw` because `info` has been moved from by now.
    t.byName.emplace(raw->name, raw);
    // emplace keeps an existing entry: a C++ type registered under two names is found by either
    // name, but by type_index only as the first.
    t.byType.emplace(raw->type, raw);
}

const TypeInfo* Registry::Find(std::string_view name, TypeKind kind) {
    auto& m = T().byName;
    auto it = m.find(name);
    return it == m.end() || it->second->kind != kind ? nullptr : it->second;
}

// `error` is written only on failure, so a successful lookup leaves the caller's text as it was.
const TypeInfo* Registry::Find(std::string_view name, TypeKind kind, std::string& error) {
    auto& m = T().byName;
    auto it = m.find(name);
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (it == m.end()) {
        error = std::string("unknown ") + TypeKindName(kind) + " type " + quoted;
        return nullptr;
    }
    if (it->second->kind != kind) {
        error = quoted + " is a " + TypeKindName(it->second->kind) + " type, not a " +
                TypeKindName(kind) + " type";
        return nullptr;
    }
    return it->second;
}

const TypeInfo* Registry::FindToCreate(std::string_view name, TypeKind kind, std::string& error) {
    const TypeInfo* type = Find(name, kind, error);
    // TypeRegistrar leaves `create` empty for an abstract class and also for one without a default
    // constructor, so both are refused here.
    if (type && !type->create) {
        error = std::string("the ") + TypeKindName(kind) + " type \"" + std::string(name) +
                "\" is abstract";
        return nullptr;
    }
    return type;
}

const TypeInfo* Registry::Find(std::type_index type) {
    auto& m = T().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : T().byName) {
        out.push_back(info);
    }
    return out;
}

// typeid(void) stands for no base. The base is looked up when asked for, not at registration, so a
// derived type may register before its base; a base that was never registered gives null and ends
// the climb.
const TypeInfo* TypeInfo::Base() const {
    return baseType == typeid(void) ? nullptr : Registry::Find(baseType);
}

// The nearest type wins: a field name listed by both a type and its base resolves to the type's
// own entry.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (auto& f : t->fields) {
            if (f.name == field) {
                return &f;
            }
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (auto& m : t->methods) {
            if (m.name == method) {
                return &m;
            }
        }
    }
    return nullptr;
}

const RoutineInfo* TypeInfo::FindRoutine(std::string_view routine) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (auto& r : t->routines) {
            if (r.name == routine) {
                return &r;
            }
        }
    }
    return nullptr;
}

// Comparing addresses works because the registry owns one TypeInfo per registration; a copy of a
// TypeInfo would not match. A type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

// Recursion puts the furthest base first: for C derived from B derived from A, the order is A's
// fields, B's, then C's. A name listed at two levels appears twice, whereas FindField returns only
// the nearest.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (const TypeInfo* b = Base()) {
        out = b->AllFields();
    }
    for (auto& f : fields) {
        out.push_back(&f);
    }
    return out;
}

// Converts into a throwaway variable and keeps only the verdict.
bool ArgFits(ArgKind kind, const MethodArg& arg) {
    switch (kind) {
        case ArgKind::Int: {
            int v;
            return ConvertArg(arg, v);
        }
        case ArgKind::Float: {
            float v;
            return ConvertArg(arg, v);
        }
        case ArgKind::Bool: {
            bool v;
            return ConvertArg(arg, v);
        }
        case ArgKind::String: {
            std::string v;
            return ConvertArg(arg, v);
        }
        case ArgKind::Object: {
            SceneObject* v;
            return ConvertArg(arg, v);
        }
        case ArgKind::None:
            return true;
    }
    return true;
}

// A bool becomes 1 or 0, while a float is refused rather than truncated, so 2.5 does not fit. On
// failure `out` is left untouched, as in the other overloads.
bool ConvertArg(const MethodArg& arg, int& out) {
    if (auto* i = std::get_if<int>(&arg.value)) {
        out = *i;
        return true;
    }
    if (auto* b = std::get_if<bool>(&arg.value)) {
        out = *b ? 1 : 0;
        return true;
    }
    return false;
}

// Integers widen, so 3 arrives as 3.0f, but a bool is refused.
bool ConvertArg(const MethodArg& arg, float& out) {
    if (auto* f = std::get_if<float>(&arg.value)) {
        out = *f;
        return true;
    }
    if (auto* i = std::get_if<int>(&arg.value)) {
        out = static_cast<float>(*i);
        return true;
    }
    return false;
}

bool ConvertArg(const MethodArg& arg, bool& out) {
    if (auto* b = std::get_if<bool>(&arg.value)) {
        out = *b;
        return true;
    }
    if (auto* i = std::get_if<int>(&arg.value)) {
        out = *i != 0;
        return true;
    }
    return false;
}

bool ConvertArg(const MethodArg& arg, std::string& out) {
    if (auto* s = std::get_if<std::string>(&arg.value)) {
        out = *s;
        return true;
    }
    return false;
}

// A reference whose target is destroyed still converts, giving null just as an empty argument
// does, so a method taking a SceneObject* must be ready for null.
bool ConvertArg(const MethodArg& arg, SceneObject*& out) {
    if (auto* r = std::get_if<Ref<SceneObject>>(&arg.value)) {
        out = r->Get();
        return true;
    }
    if (arg.IsEmpty()) {
        out = nullptr;
        return true;
    }
    return false;
}

}  // namespace platform
