/*
 * Turns a JSON object of nested groups into a flat table keyed by dotted path, then serves text
 * overrides and typed reads from it. Loading goes through FromJson and Flatten, which fill values_
 * and types_ together, so both maps hold the same keys; later code checks one map and reads the
 * other on that basis. Types are fixed at load: Override parses its text as the type already
 * recorded, and the getters go through Lookup, which compares types before a value is converted.
 */
#include "platform/services/Settings.h"

#include <charconv>
#include <cmath>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"

namespace platform::services {
namespace {

// Quotes text for error messages, with control characters escaped. The replace handler substitutes
// invalid UTF-8; the default handler would throw while the error message is being built.
std::string Quote(std::string_view text) {
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string_view Trim(std::string_view text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    // Text made of spaces alone stops here; otherwise substr would be called with first at npos
    // and throw.
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Returns false, leaving *type unwritten, for null, objects and arrays holding anything but texts.
// An empty array counts as a text list. A value of 5 is an Integer and 5.0 a Number, which later
// decides the overrides accepted: "5.5" is refused for the first and taken for the second.
bool TypeOfValue(const nlohmann::json& value, Settings::Type* type) {
    if (value.is_string()) {
        *type = Settings::Type::Text;
    } else if (value.is_boolean()) {
        *type = Settings::Type::Boolean;
    } else if (value.is_number_integer()) {
        *type = Settings::Type::Integer;
    } else if (value.is_number_float()) {
        *type = Settings::Type::Number;
    } else if (value.is_array()) {
        for (const auto& item : value) {
            if (!item.is_string()) {
                return false;
            }
        }
        *type = Settings::Type::TextList;
    } else {
        return false;
    }
    return true;
}

// Walks the groups depth first, extending the prefix at each level: {"a":{"b":1}} gives the key
// "a.b" of type Integer. An empty group adds no key.
void Flatten(const nlohmann::json& node, const std::string& prefix, const std::string& origin,
             std::map<std::string, nlohmann::json, std::less<>>& values,
             std::map<std::string, Settings::Type, std::less<>>& types) {
    for (const auto& [name, value] : node.items()) {
        // A dot inside a name would let two paths collide: {"a.b":1} and {"a":{"b":1}} would both
        // become "a.b".
        if (name.empty() || name.find('.') != std::string::npos) {
            throw SettingsError(origin + ": key " + Quote(prefix + name) +
                                " must be a non-empty name without \".\"");
        }
        std::string key = prefix + name;
        if (value.is_object()) {
            Flatten(value, key + ".", origin, values, types);
            continue;
        }
        Settings::Type type;
        if (!TypeOfValue(value, &type)) {
            throw SettingsError(origin + ": setting " + Quote(key) +
                                " must be a text, boolean, integer, number or list of "
                                "texts, not " +
                                value.type_name());
        }
        // Written as a pair, since lookups find a key in types_ and then dereference its entry in
        // values_ unchecked.
        values[key] = value;
        types[key] = type;
    }
}

nlohmann::json ParseValue(std::string_view key, Settings::Type type, std::string_view raw) {
    auto bad = [&]() {
        return SettingsError("setting " + Quote(key) + " expects " + Settings::TypeName(type) +
                             ", got " + Quote(raw));
    };
    switch (type) {
        case Settings::Type::Text:
            // Text is kept exactly as given, surrounding spaces included; the number and list
            // cases trim first.
            return std::string(raw);
        case Settings::Type::Boolean:
            if (raw == "true") {
                return true;
            }
            if (raw == "false") {
                return false;
            }
            throw SettingsError("setting " + Quote(key) + " expects true or false, got " +
                                Quote(raw));
        case Settings::Type::Integer: {
            std::string_view text = Trim(raw);
            std::int64_t value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars stops at the first character it cannot use, so the end check is what
            // refuses "12x" or "1.5". A value too large for 64 bits is refused through ec.
            if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
                throw bad();
            }
            return value;
        }
        case Settings::Type::Number: {
            std::string_view text = Trim(raw);
            double value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars also reads "inf" and "nan" without an error, hence the extra finite
            // check.
            if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
                !std::isfinite(value)) {
                throw bad();
            }
            return value;
        }
        case Settings::Type::TextList: {
            std::string_view text = Trim(raw);
            nlohmann::json list = nlohmann::json::array();
            if (text.empty()) {
                return list;
            }
            if (text.front() == '[') {
                std::optional<nlohmann::json> read = ReadJson(text);
                Settings::Type parsed;
                // The type check refuses arrays such as [1], which parse as JSON but do not hold
                // only texts.
                if (!read || !read->is_array() || !TypeOfValue(*read, &parsed)) {
                    throw bad();
                }
                return *read;
            }
            // Takes one item per round: "a, b" gives "a" and "b", while "a,,b" and "a," throw
            // because an empty item is left. Without a comma, substr takes all the remaining text.
            while (true) {
                size_t comma = text.find(',');
                std::string_view item = Trim(text.substr(0, comma));
                if (item.empty()) {
                    throw SettingsError("setting " + Quote(key) +
                                        " expects texts separated by \",\" with none empty, got " +
                                        Quote(raw));
                }
                list.push_back(std::string(item));
                if (comma == std::string_view::npos) {
                    return list;
                }
                text.remove_prefix(comma + 1);
            }
        }
    }
    // Each case above returns or throws, so only a value outside the enum reaches this line.
    throw bad();
}

}  // namespace

const char* Settings::TypeName(Type type) {
    switch (type) {
        case Type::Text:
            return "text";
        case Type::Boolean:
            return "boolean";
        case Type::Integer:
            return "integer";
        case Type::Number:
            return "number";
        case Type::TextList:
            return "list of texts";
    }
    return "unknown";
}

Settings Settings::Load(const std::filesystem::path& path) {
    std::string error;
    std::optional<std::string> text = ReadWholeFile(path, &error);
    if (!text) {
        // A failed read that leaves the error text empty is reported as a missing file.
        throw SettingsError("settings file " + path.string() + ": " +
                            (error.empty() ? std::string("not found") : error));
    }
    JsonReadError jsonError;
    std::optional<nlohmann::json> document = ReadJson(*text, &jsonError);
    if (!document) {
        throw SettingsError(
            "settings file " + path.string() + ":" + std::to_string(jsonError.line) + ":" +
            std::to_string(jsonError.column) + ": not valid JSON: " + jsonError.message);
    }
    return FromJson(*document, path.string());
}

Settings Settings::LoadShipped() {
    return Load(Paths::Assets() / "settings.json");
}

Settings Settings::FromJson(const nlohmann::json& document, std::string origin) {
    // Flatten treats its node as a group of named values, so any other top-level value is refused
    // first.
    if (!document.is_object()) {
        throw SettingsError(origin + ": settings must be a JSON object, not " +
                            document.type_name());
    }
    Settings settings;
    settings.origin_ = std::move(origin);
    Flatten(document, "", settings.origin_, settings.values_, settings.types_);
    return settings;
}

void Settings::Override(std::string_view key, std::string_view value) {
    auto type = types_.find(key);
    if (type == types_.end()) {
        std::string known;
        for (const auto& [name, unused] : types_) {
            known += (known.empty() ? "" : ", ") + name;
        }
        throw SettingsError("unknown setting " + Quote(key) + " (known settings: " + known + ")");
    }
    // ParseValue throws before the assignment, so a refused value leaves the old one in place. The
    // recorded type stays as loaded, so repeated overrides are all parsed alike.
    values_.find(key)->second = ParseValue(key, type->second, value);
}

void Settings::OverrideAssignment(std::string_view assignment) {
    // Splits at the first "=", so a value may contain more of them: "a.b=x=y" sets "a.b" to "x=y".
    // Only the key is trimmed here.
    size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        throw SettingsError("a setting override must read KEY=VALUE, got " + Quote(assignment));
    }
    Override(Trim(assignment.substr(0, equals)), assignment.substr(equals + 1));
}

bool Settings::Has(std::string_view key) const {
    return types_.find(key) != types_.end();
}

std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, unused] : types_) {
        keys.push_back(key);
    }
    return keys;
}

Settings::Type Settings::TypeOf(std::string_view key) const {
    auto type = types_.find(key);
    if (type == types_.end()) {
        throw SettingsError("unknown setting " + Quote(key) + " in " + origin_);
    }
    return type->second;
}

const nlohmann::json& Settings::Lookup(std::string_view key, Type wanted) const {
    Type type = TypeOf(key);
    // An integer can be read as a number, but a number is not read as an integer, which could drop
    // its fraction.
    bool fits = type == wanted || (wanted == Type::Number && type == Type::Integer);
    if (!fits) {
        throw SettingsError("setting " + Quote(key) + " in " + origin_ + " is " + TypeName(type) +
                            ", read as " + TypeName(wanted));
    }
    return values_.find(key)->second;
}

std::string Settings::GetString(std::string_view key) const {
    std::string text = Lookup(key, Type::Text).get<std::string>();
    static constexpr std::string_view kAssets = "${assets}";
    // The search resumes after the inserted path, so a folder name that itself contains the marker
    // is not expanded again and the loop ends.
    for (size_t at = text.find(kAssets); at != std::string::npos; at = text.find(kAssets, at)) {
        std::string assets = Paths::Assets().string();
        text.replace(at, kAssets.size(), assets);
        at += assets.size();
    }
    return text;
}

bool Settings::GetBool(std::string_view key) const {
    return Lookup(key, Type::Boolean).get<bool>();
}

std::int64_t Settings::GetInt(std::string_view key) const {
    return Lookup(key, Type::Integer).get<std::int64_t>();
}

double Settings::GetDouble(std::string_view key) const {
    return Lookup(key, Type::Number).get<double>();
}

std::vector<std::string> Settings::GetStringList(std::string_view key) const {
    return Lookup(key, Type::TextList).get<std::vector<std::string>>();
}

}  // namespace platform::services
