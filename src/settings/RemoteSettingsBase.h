#pragma once
// The base of every settings group. A group owns a few remote keys: when its
// object is created it declares each key with the default the remote
// configuration service answers while it has no fetched value, and Setup()
// reads the current values into the group's static fields, which the rest of
// the game reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Script.h"
#include "platform/io/Json.h"

namespace zentik {

class RemoteSettingsBase : public platform::Script {
  public:
    // A declared default: a boolean, a 32-bit integer or a text.
    using DefaultValue = std::variant<bool, std::int32_t, std::string>;

    // The keys this group declared, with their defaults, in declaration order.
    std::vector<std::pair<std::string, DefaultValue>> defaults;

    // The creation step: the group adds its keys and defaults to `defaults`.
    void OnCreate() override = 0;
    // Reads the group's current values into its static fields; may throw
    // (the caller goes on with the next group).
    virtual void Setup() = 0;

    // The service's current value of `name`: the activated fetched value, else
    // the default given to the service, converted by the service's rules.
    static std::string GetString(std::string_view name);
    static bool GetBool(std::string_view name);
    static std::int64_t GetLong(std::string_view name);
    static double GetDouble(std::string_view name);

    // `data` as indented JSON text by the record rules of platform/io/Json.h.
    template <class T>
    static std::string GetJson(const T& data) {
        return platform::io::ToJson(data, platform::io::JsonStyle::Indented);
    }
    // None for an empty text or the JSON text null; otherwise a new T read
    // from `json`. Throws platform::io::JsonError for a malformed text or a
    // value that does not fit T.
    template <class T>
    static std::optional<T> FromJson(std::string_view json) {
        if (json.empty()) {
            return std::nullopt;
        }
        return platform::io::FromJson<std::optional<T>>(json);
    }

  protected:
    void AddDefault(std::string key, DefaultValue value) {
        defaults.emplace_back(std::move(key), std::move(value));
    }
};

}  // namespace zentik
