/*
 * Turns JSON values from scene data into typed field values. Each reader checks the JSON's shape,
 * then either stores the result and returns true, or puts the reason in the context and returns
 * false. Rotations and colour lists go through ReadNumbers, references through ReadObjectPath.
 * Method and routine names are only stored at first; their check is handed to the context, to run
 * once the scripts they refer to have been read.
 */
#include "platform/core/FieldTraits.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/NamedCall.h"
#include "platform/core/Registry.h"

namespace platform {

// Without a current object, as outside a scene file, the message is logged with no path before it.
void FieldContext::Warn(std::string message) {
    Log::Warning(currentObject ? currentObject->Path() + ": " + message : message);
}

// Objects and lists are named but not dumped, so a large subtree can't flood a message. Strings
// keep their quotes, which tells "12" from 12.
std::string DescribeJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::null:
            return "null";
        default: {
            std::string s = value.dump();
            // The limit includes the dots: 37 bytes of text and "..." make 40.
            if (s.size() > 40) {
                s = s.substr(0, 37) + "...";
            }
            return s;
        }
    }
}

// Only JSON true and false pass. 1 or "true" is refused rather than converted, and `out` then
// keeps its value.
bool FieldTraits<bool>::Read(const nlohmann::json& j, bool& out, FieldContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
    return false;
}

bool FieldTraits<std::string>::Read(const nlohmann::json& j, std::string& out, FieldContext& ctx) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
    return false;
}

// Elements are stored as they pass, so a failure at [2] leaves out[0] and out[1] already replaced.
// A caller that must keep its old value on failure reads into a temporary, as the rotation and
// colour readers do.
bool ReadNumbers(const nlohmann::json& j, float* out, int n, FieldContext& ctx) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " + DescribeJson(j));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Fail("expected a list of " + std::to_string(n) + " numbers, got " +
                     DescribeJson(j[i]) + " at [" + std::to_string(i) + "]");
            return false;
        }
        // Read as a double so that the range is tested before narrowing: 1e39 is a finite double
        // but larger than any finite float, and is refused.
        const double value = j[i].get<double>();
        if (!FitsFloat(value)) {
            ctx.Fail("the number " + j[i].dump() + " at [" + std::to_string(i) +
                     "] is beyond the range of a float");
            return false;
        }
        out[i] = static_cast<float>(value);
    }
    return true;
}

// NaN and infinities fail the first test. Tiny values pass, even those that round to zero as a
// float.
bool FitsFloat(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

bool FieldTraits<glm::quat>::Read(const nlohmann::json& j, glm::quat& out, FieldContext& ctx) {
    glm::vec3 e;
    if (!ReadNumbers(j, &e[0], 3, ctx)) {
        // Replaces the message from ReadNumbers with one that names the expected form, Euler
        // degrees.
        ctx.error = std::string("expected ") + kKind + ", got " + DescribeJson(j);
        return false;
    }
    out = EulerToQuat(e);
    return true;
}

namespace {
// Returns -1 for anything but a hex digit, so callers test for a negative result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
}  // namespace

bool FieldTraits<Color>::Read(const nlohmann::json& j, Color& out, FieldContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Length 7 is '#' and three pairs, 9 is '#' and four, so s[i + 1] below stays inside the
        // text.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, which makes "#RRGGBB" opaque.
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0) {
                    ok = false;
                    break;
                }
                // For "#FF8000" the pairs are 255, 128 and 0, giving 1.0, about 0.502 and 0.0.
                parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {parts[0], parts[1], parts[2], parts[3]};
                return true;
            }
        }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // List entries are taken as they stand, neither divided by 255 nor clamped. With three
        // entries alpha stays 1.
        float parts[4] = {1, 1, 1, 1};
        FieldContext* c = &ctx;
        if (ReadNumbers(j, parts, static_cast<int>(j.size()), *c)) {
            out = {parts[0], parts[1], parts[2], parts[3]};
            return true;
        }
    }
    // Every refused form ends here, so this message also replaces the one ReadNumbers may have
    // left.
    ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
    return false;
}

// JSON null is a valid value meaning no object. Callers must therefore judge failure by the
// returned bool, not by a null `out`.
bool ReadObjectPath(const nlohmann::json& j, SceneObject*& out, FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail("expected an object path (\"/Root/Child\") or null, got " + DescribeJson(j));
        return false;
    }
    std::string path = j.get<std::string>();
    out = ctx.ResolvePath(path);
    if (!out) {
        ctx.Fail("no object at path \"" + path + "\"");
        return false;
    }
    return true;
}

// A plain path leaves `typeName` as it was; the caller passes it in empty, and empty then means
// the first component of the wanted type.
bool ReadComponentPath(const nlohmann::json& j, SceneObject*& object, std::string& typeName,
                       FieldContext& ctx) {
    if (j.is_object()) {
        if (!j.contains("path")) {
            ctx.Fail("a component reference needs \"path\"");
            return false;
        }
        if (j.contains("component")) {
            if (!j["component"].is_string()) {
                ctx.Fail("\"component\" must be a type name");
                return false;
            }
            typeName = j["component"].get<std::string>();
            // The type name is checked before the path is resolved, so an unknown type is reported
            // as such and not as a component absent from the object.
            if (std::string unknown; !Registry::Find(typeName, TypeKind::Component, unknown)) {
                ctx.Fail(unknown);
                return false;
            }
        }
        return ReadObjectPath(j["path"], object, ctx);
    }
    return ReadObjectPath(j, object, ctx);
}

// Resolves the name just for the error text; the bound call is dropped. Without an object there is
// nothing to check against, which counts as no problem.
std::string CheckNamedOnObject(const SceneObject* object, const std::string& name, bool routine) {
    if (!object) {
        return {};
    }
    BoundCall call;
    std::string error;
    const NamedCallQuery query{name, routine ? NamedKinds::Routine : NamedKinds::Method, {}, true};
    ResolveNamedCall(*object, query, call, error);
    return error;
}

namespace {
template <class Named>
bool ReadName(const nlohmann::json& j, Named& out, FieldContext& ctx, bool routine) {
    if (!j.is_string()) {
        ctx.Fail(std::string("expected ") + (routine ? "a routine" : "a method") + " name, got " +
                 DescribeJson(j));
        return false;
    }
    out.name = j.get<std::string>();
    // An empty name is accepted and gets no check.
    if (!out.name.empty()) {
        // The check runs after this function has returned, when the context may be at another
        // object and `out` may have been moved, as a list's items are. It therefore captures its
        // own copies of the pointer and the name.
        const SceneObject* object = ctx.currentObject;
        std::string name = out.name;
        ctx.Defer([object, name, routine] { return CheckNamedOnObject(object, name, routine); });
    }
    return true;
}
}  // namespace

bool FieldTraits<MethodName>::Read(const nlohmann::json& j, MethodName& out, FieldContext& ctx) {
    return ReadName(j, out, ctx, false);
}

bool FieldTraits<RoutineName>::Read(const nlohmann::json& j, RoutineName& out, FieldContext& ctx) {
    return ReadName(j, out, ctx, true);
}

}  // namespace platform
