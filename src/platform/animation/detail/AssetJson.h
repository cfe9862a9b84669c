#pragma once
// Strict reading of asset JSON (animator controllers, keyframe clips): every
// unknown key and every value of the wrong type is an error naming where it
// is ("layers[0].states[2].speed"), so a typo in hand-written data never
// passes silently. Readers throw AssetJsonError; the asset's Parse catches it
// and reports the one message.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/animation/AnimationEvent.h"
#include "platform/core/FieldTraits.h"

namespace platform::detail {

struct AssetJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws "where: what" (or "what" when `where` is empty).
[[noreturn]] inline void AssetFail(const std::string& where, const std::string& what) {
    throw AssetJsonError(where.empty() ? what : where + ": " + what);
}

inline std::string AssetPath(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}
inline std::string AssetPath(const std::string& where, size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

inline const nlohmann::json& AssetObject(const nlohmann::json& j, const std::string& where,
                                         std::initializer_list<std::string_view> known) {
    if (!j.is_object()) {
        AssetFail(where, "expected an object, got " + DescribeJson(j));
    }
    for (auto& [key, value] : j.items()) {
        bool ok = false;
        for (std::string_view k : known) {
            ok = ok || k == key;
        }
        if (!ok) {
            std::string list;
            for (std::string_view k : known) {
                list += (list.empty() ? "" : ", ") + std::string(k);
            }
            AssetFail(AssetPath(where, key), "unknown key (known: " + list + ")");
        }
    }
    return j;
}

inline const nlohmann::json& AssetList(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array()) {
        AssetFail(where, "expected a list, got " + DescribeJson(j));
    }
    return j;
}

inline std::string AssetText(const nlohmann::json& j, const std::string& where) {
    if (!j.is_string() || j.get<std::string>().empty()) {
        AssetFail(where, "expected a non-empty text, got " + DescribeJson(j));
    }
    return j.get<std::string>();
}

inline float AssetNumber(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) {
        AssetFail(where, "expected a number, got " + DescribeJson(j));
    }
    return j.get<float>();
}

inline bool AssetBool(const nlohmann::json& j, const std::string& where) {
    if (!j.is_boolean()) {
        AssetFail(where, "expected true or false, got " + DescribeJson(j));
    }
    return j.get<bool>();
}

// Member `key` of object `j` read by `read`, or `fallback` when absent.
template <class T, class F>
T AssetOptional(const nlohmann::json& j, std::string_view key, const std::string& where, T fallback,
                F read) {
    auto it = j.find(key);
    return it == j.end() ? fallback : read(*it, AssetPath(where, key));
}

inline const nlohmann::json& AssetRequired(const nlohmann::json& j, std::string_view key,
                                           const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) {
        AssetFail(where, "missing \"" + std::string(key) + "\"");
    }
    return *it;
}

inline glm::vec3 AssetVector(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) {
        AssetFail(where, "expected a list of 3 numbers, got " + DescribeJson(j));
    }
    return {AssetNumber(j[0], AssetPath(where, 0)), AssetNumber(j[1], AssetPath(where, 1)),
            AssetNumber(j[2], AssetPath(where, 2))};
}

// Events [{"time": seconds, "method": name, "arg": value}] within 0..`length`,
// sorted by time.
std::vector<AnimationEvent> AssetEvents(const nlohmann::json& j, const std::string& where,
                                        float length);

// Hook fields live in an asset shared by every scene: there is no scene
// whose objects they could name.
class AssetFieldContext final : public FieldContext {
  public:
    SceneObject* ResolvePath(std::string_view) override { return nullptr; }
};

}  // namespace platform::detail
