#pragma once
// Maps JSON texts onto plain records and back, by member name.
//
// A record lists its mapped members once, at namespace scope beside its definition:
//
//     struct Advertisement {
//         Format format = Format::Icon;
//         std::string gameName;
//     };
//     DP_JSON_ENUM(Format, Icon, Interstitial, Banner, LargeBanner)
//     DP_JSON_RECORD(Advertisement, format, gameName)
//
// Reading rules: members match by exact, case-sensitive name; a member absent from the
// text keeps the value the record has when newly made (`T{}`, so give every member a
// default); text members the record does not list are ignored; a value that cannot be
// converted fails the whole read with one JsonError naming the member's path
// ("games[2].IconName: expected a string, got a number"). JSON null reads as empty for
// texts, lists, maps and records, and as "none" for std::optional and std::shared_ptr;
// null for a boolean, number, enumeration or date-time is an error. Integers must fit
// their member's type exactly.
//
// Enumerations are written as their names and read from a name or an integer; a flag set
// (DP_JSON_FLAGS) is written as its names joined by ", " and read from names joined by
// "," with or without spaces. A name the enumeration lacks fails the read. A value with no
// name is written as its integer. DateTime is written as "2026-12-23T06:08:05.1234567+01:00".
//
// Supported member types: bool, integers, float, double, std::string, DateTime, listed
// enumerations and records, and std::vector, std::optional, std::shared_ptr and
// std::map<std::string, ...> of those. Other types plug in by specialising JsonCodec.
// Members are written in the order listed.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/io/DateTime.h"
#include "platform/io/detail/JsonMacros.h"

// Declares the mapped members of record `Type` (public data members, by name). Place it at
// namespace scope, in the record's namespace.
#define DP_JSON_RECORD(Type, ...)                                                        \
    [[maybe_unused]] inline constexpr auto DpJsonFields(::platform::io::JsonTag<Type>) { \
        return ::std::make_tuple(                                                        \
            DP_JSON_DETAIL_FOR_EACH(DP_JSON_DETAIL_FIELD, Type, __VA_ARGS__));           \
    }

// Declares the names of enumeration `Type` for reading and writing by name.
#define DP_JSON_ENUM(Type, ...) DP_JSON_DETAIL_ENUM(Type, false, __VA_ARGS__)
// The same for an enumeration whose values combine as bit flags.
#define DP_JSON_FLAGS(Type, ...) DP_JSON_DETAIL_ENUM(Type, true, __VA_ARGS__)

#define DP_JSON_DETAIL_ENUM(Type, isFlags, ...)                                                   \
    [[maybe_unused]] inline constexpr auto DpJsonEnum(::platform::io::JsonTag<Type>) {            \
        return ::platform::io::detail::EnumInfo{                                                  \
            #Type, isFlags,                                                                       \
            ::std::array{DP_JSON_DETAIL_FOR_EACH(DP_JSON_DETAIL_ENUM_ENTRY, Type, __VA_ARGS__)}}; \
    }

namespace platform::io {

// A JSON text that is malformed or does not fit the record; what() says what and where.
class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class JsonStyle {
    Indented,  // two spaces per level, one member per line
    Compact,   // no whitespace at all
};

// Carries a type to DpJsonFields / DpJsonEnum, which are found by argument-dependent lookup.
template <class T>
struct JsonTag {};

// One mapped member: its JSON name and the member it maps to. A record whose JSON names are
// not valid C++ names writes its list by hand instead of using DP_JSON_RECORD:
//     inline constexpr auto DpJsonFields(platform::io::JsonTag<Foo>) {
//         return std::make_tuple(platform::io::JsonField("default", &Foo::byDefault));
//     }
template <class Record, class Member>
struct JsonField {
    // Spelled out: not every compiler of the browser and fuzzing builds makes a
    // parenthesised aggregate initialisation.
    constexpr JsonField(const char* n, Member Record::*m) : name(n), member(m) {}
    const char* name;
    Member Record::*member;
};
template <class Record, class Member>
JsonField(const char*, Member Record::*) -> JsonField<Record, Member>;

// Where in the document a value is read from; builds its text only for an error message.
class JsonPath {
  public:
    // The whole document.
    JsonPath() = default;
    JsonPath Member(const char* name) const { return JsonPath(this, Kind::Member, name, 0); }
    JsonPath Index(std::size_t index) const { return JsonPath(this, Kind::Index, {}, index); }
    JsonPath Key(std::string_view key) const { return JsonPath(this, Kind::Key, key, 0); }
    // "games[2].IconName", "icons[\"big\"]", or "(top level)" for the whole document.
    std::string ToString() const;
    // Throws JsonError "<path>: <message>".
    [[noreturn]] void Fail(std::string_view message) const;
    // Throws JsonError "<path>: expected <what>, got <the JSON type of actual>".
    [[noreturn]] void FailExpected(std::string_view what, const nlohmann::json& actual) const;

  private:
    enum class Kind { Root, Member, Index, Key };
    JsonPath(const JsonPath* parent, Kind kind, std::string_view name, std::size_t index)
        : parent_(parent), kind_(kind), name_(name), index_(index) {}

    const JsonPath* parent_ = nullptr;
    Kind kind_ = Kind::Root;
    std::string_view name_;
    std::size_t index_ = 0;
};

// How values of type T are written and read. Specialise it for a type of your own:
//     template <> struct platform::io::JsonCodec<Vec3> {
//         static nlohmann::ordered_json Write(const Vec3& v);
//         static void Read(const nlohmann::json& json, Vec3& out, const JsonPath& path);
//     };
// Read must throw through path.Fail / path.FailExpected when the value does not fit.
template <class T>
struct JsonCodec;

}  // namespace platform::io

#include "platform/io/detail/JsonCodecs.h"

namespace platform::io {

// The JSON value of `value`, members in their listed order.
template <class T>
nlohmann::ordered_json ToJsonValue(const T& value) {
    return JsonCodec<T>::Write(value);
}

// `value` as JSON text.
template <class T>
std::string ToJson(const T& value, JsonStyle style = JsonStyle::Indented) {
    return detail::DumpJson(ToJsonValue(value), style);
}

// A new T read from `json` by the rules above. Throws JsonError.
template <class T>
T FromJsonValue(const nlohmann::json& json) {
    T value{};
    JsonCodec<T>::Read(json, value, JsonPath());
    return value;
}

// A new T read from JSON text. Throws JsonError when the text is not JSON ("not valid JSON:
// ...") or does not fit T. Read a std::optional<T> or std::shared_ptr<T> to tell the text
// "null" apart.
template <class T>
T FromJson(std::string_view text) {
    return FromJsonValue<T>(detail::ParseJsonText(text));
}

// FromJson without the exception: on failure returns false, leaves `out` untouched and
// sets `error` to the JsonError's text.
template <class T>
bool TryFromJson(std::string_view text, T& out, std::string* error = nullptr) {
    try {
        out = FromJson<T>(text);
        return true;
    } catch (const JsonError& e) {
        if (error) {
            *error = e.what();
        }
        return false;
    }
}

}  // namespace platform::io
