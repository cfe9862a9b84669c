#pragma once
// The settings the game leaves to its maker (package identifier, endpoints,
// the advertising application key, social addresses, cache period, this
// machine's device facts, the ad simulation), read from the shipped
// assets/settings.json and overridable from the command line.
//
// The file is a JSON object of groups; a setting is a leaf addressed by its
// dotted path ("remote_config.url"). The file itself is the schema: its keys
// are the only keys, and each leaf's JSON type is the setting's type: text,
// boolean, integer, number or list of texts. Overrides must name an existing
// key and give a value of its type; anything else is a SettingsError.
//
// Text values may contain "${assets}", which reads as the game's assets folder
// (Paths::Assets()) so that shipped file:// endpoints work from any checkout.
//
// Values are never logged by this class: the advertising application key is
// one of them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/SettingsError.h"

namespace platform::services {

class Settings {
  public:
    enum class Type { Text, Boolean, Integer, Number, TextList };

    Settings() = default;

    // Reads the settings file at `path`; throws SettingsError naming the file
    // and the offending key when it is not a JSON object of supported values.
    static Settings Load(const std::filesystem::path& path);
    // The shipped file, Paths::Assets()/settings.json.
    static Settings LoadShipped();
    // Builds settings from an already parsed document; `origin` names it in errors.
    static Settings FromJson(const nlohmann::json& document, std::string origin);

    // Replaces the value of the existing setting `key` by `value`, parsed as
    // the setting's type (text as given; boolean "true"/"false"; integer and
    // number in decimal; a text list as a JSON array of texts or as texts
    // separated by ","). Throws SettingsError for an unknown key or a value
    // that is not of the key's type; the setting is then unchanged.
    void Override(std::string_view key, std::string_view value);
    // Override for one "KEY=VALUE" command-line assignment.
    void OverrideAssignment(std::string_view assignment);

    // True when `key` is a setting of the loaded file.
    bool Has(std::string_view key) const;
    // Every key, sorted.
    std::vector<std::string> Keys() const;
    // The type of `key`; throws SettingsError for an unknown key.
    Type TypeOf(std::string_view key) const;
    // Where the values came from (the file path, or the origin given).
    const std::string& Origin() const { return origin_; }

    // Typed reads; each throws SettingsError for an unknown key or another type.
    // Text, with "${assets}" expanded.
    std::string GetString(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::int64_t GetInt(std::string_view key) const;
    // A number; an integer setting reads as a number too.
    double GetDouble(std::string_view key) const;
    std::vector<std::string> GetStringList(std::string_view key) const;

    // "text", "boolean", "integer", "number" or "list of texts".
    static const char* TypeName(Type type);

  private:
    const nlohmann::json& Lookup(std::string_view key, Type wanted) const;

    std::map<std::string, nlohmann::json, std::less<>> values_;
    std::map<std::string, Type, std::less<>> types_;
    std::string origin_;
};

}  // namespace platform::services
