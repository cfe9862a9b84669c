#pragma once
// How a field's value is read from scene data, and how it is carried over
// when an object tree is cloned. Each type a script field may have
// specialises FieldTraits<T> with:
//
//   static constexpr const char* kKind;                         // for messages
//   static bool Read(const nlohmann::json&, T&, FieldContext&); // false: ctx.Fail(...) said why
//   static void Remap(T&, const CloneMap&);                     // references into a clone
//
// Modules add their own (audio clips, animator controllers, ...) next to the
// type. Built in: bool, integers, float, double, std::string, glm vectors,
// rotations (Euler degrees), Color, enumerations with DP_ENUM_NAMES, Refs to
// objects and components, std::vector of any of these, and SceneEvent.
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/EnumNames.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"

namespace platform {

// What a field reader may ask of the scene being loaded.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    // The object at `path` ("/Root/Child") in the scene being read, or null.
    virtual SceneObject* ResolvePath(std::string_view path) = 0;
    // Records why the value could not be read.
    void Fail(std::string message) { error = std::move(message); }
    // Reports a problem of the field being read that leaves the value usable
    // (a stand-in takes its place): the scene still loads. Logged as a
    // warning unless the reader collects these.
    virtual void Warn(std::string message);
    // Runs `check` once every object and field of the file has been read (for
    // names that can only be resolved then: methods of the object's scripts,
    // clip events). The check returns "" or what is wrong; the problem is
    // reported against the field being read now.
    virtual void Defer(std::function<std::string()> check) { (void)check; }
    // The object whose component is being read; null outside a scene file.
    SceneObject* currentObject = nullptr;
    std::string error;
};

// The name of a method of one of the object's own scripts, as data binds it
// (a tween handler, a scheduled call). Checked once the file is read.
struct MethodName {
    std::string name;
    friend bool operator==(const MethodName&, const MethodName&) = default;
};
// The name of a routine of one of the object's own scripts, started by name.
struct RoutineName {
    std::string name;
    friend bool operator==(const RoutineName&, const RoutineName&) = default;
};

// "" when some script of `object` registers a method (or, with `routine`, a
// routine) named `name`; else what is wrong.
std::string CheckNamedOnObject(const SceneObject* object, const std::string& name, bool routine);

// Maps objects and components of a cloned tree to their copies.
class CloneMap {
  public:
    virtual ~CloneMap() = default;
    // The copy of `original` when it lies inside the cloned tree, else `original`.
    virtual Object* Map(Object* original) const = 0;
};

// A short description of a JSON value for messages: `"abc"`, `12`, `an object`.
std::string DescribeJson(const nlohmann::json& value);

template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static constexpr const char* kKind = "a boolean";
    static bool Read(const nlohmann::json& j, bool& out, FieldContext& ctx);
    static void Remap(bool&, const CloneMap&) {}
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* kKind = "an integer";
    static bool Read(const nlohmann::json& j, T& out, FieldContext& ctx) {
        if (auto whole = JsonWholeNumberOf<T>(j)) {
            out = *whole;
            return true;
        }
        if (j.is_number() && std::trunc(j.get<double>()) == j.get<double>()) {
            ctx.Fail("the number " + j.dump() + " is beyond the range of this integer field (" +
                     std::to_string(std::numeric_limits<T>::min()) + " to " +
                     std::to_string(std::numeric_limits<T>::max()) + ")");
            return false;
        }
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    static void Remap(T&, const CloneMap&) {}
};

// Whether `value` is a number a float holds (finite, at most the largest float in size).
bool FitsFloat(double value);

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* kKind = "a number";
    static bool Read(const nlohmann::json& j, T& out, FieldContext& ctx) {
        if (j.is_number()) {
            const double value = j.get<double>();
            if (std::is_same_v<T, float> && !FitsFloat(value)) {
                ctx.Fail("the number " + j.dump() + " is beyond the range of a float");
                return false;
            }
            out = static_cast<T>(value);
            return true;
        }
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    static void Remap(T&, const CloneMap&) {}
};

template <>
struct FieldTraits<std::string> {
    static constexpr const char* kKind = "a text";
    static bool Read(const nlohmann::json& j, std::string& out, FieldContext& ctx);
    static void Remap(std::string&, const CloneMap&) {}
};

// Reads an array of N numbers into out[0..N).
bool ReadNumbers(const nlohmann::json& j, float* out, int n, FieldContext& ctx);

template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    static constexpr const char* kKind = "a vector";
    static bool Read(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out,
                     FieldContext& ctx) {
        return ReadNumbers(j, &out[0], N, ctx);
    }
    static void Remap(glm::vec<N, float, glm::defaultp>&, const CloneMap&) {}
};

template <>
struct FieldTraits<glm::quat> {
    static constexpr const char* kKind = "a rotation (Euler degrees [x, y, z])";
    static bool Read(const nlohmann::json& j, glm::quat& out, FieldContext& ctx);
    static void Remap(glm::quat&, const CloneMap&) {}
};

template <>
struct FieldTraits<Color> {
    static constexpr const char* kKind = "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])";
    static bool Read(const nlohmann::json& j, Color& out, FieldContext& ctx);
    static void Remap(Color&, const CloneMap&) {}
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E> && HasEnumNames<E>::value>> {
    static constexpr const char* kKind = "an enumeration name";
    static bool Read(const nlohmann::json& j, E& out, FieldContext& ctx) {
        if (j.is_number_integer()) {
            // A number names the value directly, as older files wrote them; one that does not
            // fit the enumeration's storage would change meaning when cut down, so it is
            // refused.
            using Storage = std::underlying_type_t<E>;
            if (auto whole = JsonWholeNumberOf<Storage>(j)) {
                out = static_cast<E>(*whole);
                return true;
            }
            ctx.Fail("the number " + j.dump() + " is beyond the range of an enumeration");
            return false;
        }
        if (j.is_string()) {
            if (auto v = EnumFromName<E>(j.get<std::string>())) {
                out = *v;
                return true;
            }
            std::string names;
            for (auto& [v, n] : EnumNames<E>::Values()) {
                names += (names.empty() ? "" : ", ") + std::string(n);
            }
            ctx.Fail("unknown name " + DescribeJson(j) + " (one of: " + names + ")");
            return false;
        }
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    static void Remap(E&, const CloneMap&) {}
};

// Reads an object path (or null) and resolves it in the scene.
bool ReadObjectPath(const nlohmann::json& j, SceneObject*& out, FieldContext& ctx);
// Reads a component reference: a path (first component of the wanted type on
// that object) or {"path": ..., "component": "Type"}.
bool ReadComponentPath(const nlohmann::json& j, SceneObject*& object, std::string& typeName,
                       FieldContext& ctx);

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr const char* kKind = "an object path";
    static bool Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        if constexpr (std::is_same_v<T, SceneObject>) {
            SceneObject* o = nullptr;
            if (!ReadObjectPath(j, o, ctx)) {
                return false;
            }
            out = o;
            return true;
        } else {
            SceneObject* o = nullptr;
            std::string typeName;
            if (!ReadComponentPath(j, o, typeName, ctx)) {
                return false;
            }
            if (!o) {
                out = nullptr;
                return true;
            }
            for (size_t i = 0; i < o->ComponentCount(); ++i) {
                Component* c = o->ComponentAt(i);
                if (auto* t = dynamic_cast<T*>(c);
                    t && (typeName.empty() || c->TypeName() == typeName)) {
                    out = t;
                    return true;
                }
            }
            ctx.Fail("object " + o->Path() + " has no component of the wanted type" +
                     (typeName.empty() ? std::string() : " " + typeName));
            return false;
        }
    }
    static void Remap(Ref<T>& ref, const CloneMap& map) {
        if (T* p = ref.Get()) {
            ref = static_cast<T*>(map.Map(p));
        }
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr const char* kKind = "a list";
    static bool Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) {
            ctx.Fail(std::string("expected a list, got ") + DescribeJson(j));
            return false;
        }
        std::vector<T> items;
        items.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            if (!FieldTraits<T>::Read(j[i], item, ctx)) {
                ctx.error = "[" + std::to_string(i) + "]: " + ctx.error;
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
    static void Remap(std::vector<T>& items, const CloneMap& map) {
        for (auto& item : items) {
            FieldTraits<T>::Remap(item, map);
        }
    }
};

template <>
struct FieldTraits<MethodName> {
    static constexpr const char* kKind = "a method name";
    static bool Read(const nlohmann::json& j, MethodName& out, FieldContext& ctx);
    static void Remap(MethodName&, const CloneMap&) {}
};

template <>
struct FieldTraits<RoutineName> {
    static constexpr const char* kKind = "a routine name";
    static bool Read(const nlohmann::json& j, RoutineName& out, FieldContext& ctx);
    static void Remap(RoutineName&, const CloneMap&) {}
};

template <>
struct FieldTraits<SceneEvent> {
    static constexpr const char* kKind =
        "a list of actions ({\"target\": path, \"method\": name, \"arg\": value})";
    static bool Read(const nlohmann::json& j, SceneEvent& out, FieldContext& ctx);
    static void Remap(SceneEvent& event, const CloneMap& map);
};

}  // namespace platform
