/*
 * Converts C++ values to and from nlohmann JSON through one JsonCodec specialisation per kind of
 * type. Write returns an ordered_json, which keeps members in the order they were added; Read
 * fills its out parameter or fails at a JsonPath. Records, containers, optionals and pointers hand
 * their contents to the codec of the inner type, lengthening the path at each member, index or
 * key, so a failure names the exact spot. Code after a failed check counts on Fail and
 * FailExpected not returning. JsonTag, JsonPath, DateTime and the primary JsonCodec must already
 * be declared where this is included.
 */
#pragma once
// The built-in JsonCodec specialisations behind platform/io/Json.h. Included from there only.
#include <array>
#include <concepts>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::io {
// An opaque declaration is enough to declare DumpJson; the full definition must keep int as its
// underlying type.
enum class JsonStyle;

namespace detail {

// Values are widened to 64 bits so that the non-template functions can serve every enumeration. An
// unsigned value above the signed maximum turns negative here, but Write applies the same cast
// before the lookup, so it still matches.
struct EnumEntry {
    const char* name;
    std::int64_t value;
};

template <std::size_t N>
struct EnumInfo {
    const char* typeName;
    bool flags;
    std::array<EnumEntry, N> entries;
};
// Takes N from the array, so a table can be built without stating its length.
template <std::size_t N>
EnumInfo(const char*, bool, std::array<EnumEntry, N>) -> EnumInfo<N>;

// Non-template halves of the codecs, in Json.cpp.
nlohmann::json ParseJsonText(std::string_view text);
std::string DumpJson(const nlohmann::ordered_json& json, JsonStyle style);
// The name text of `value`, or nullopt when it has none (it is then written as a number).
std::optional<std::string> EnumName(std::int64_t value, std::span<const EnumEntry> entries,
                                    bool flags);
// The value named by `text`; fails at `path` when a name is unknown.
std::int64_t EnumValue(std::string_view text, std::span<const EnumEntry> entries, bool flags,
                       const char* typeName, const JsonPath& path);
// A float as the double whose shortest text is the float's shortest text (0.1f -> 0.1).
double FloatToJsonDouble(float value);
// Reads a JSON integer that must lie in [min, max] (a whole-valued float also counts).
std::int64_t ReadSignedInteger(const nlohmann::json& json, std::int64_t min, std::int64_t max,
                               const JsonPath& path);
// Kept apart from the signed reader because the largest 64-bit unsigned value does not fit a
// signed parameter.
std::uint64_t ReadUnsignedInteger(const nlohmann::json& json, std::uint64_t max,
                                  const JsonPath& path);

// Holds when a DpJsonFields overload accepts the tag. The call is unqualified and T is a template
// argument of the tag, so the overload is also found in T's own namespace. It must be declared
// before the concept is first checked for T.
template <class T>
concept JsonRecordType = requires {
    DpJsonFields(JsonTag<T>{});
};
template <class T>
concept JsonNamedEnum = std::is_enum_v<T> && requires {
    DpJsonEnum(JsonTag<T>{});
};

}  // namespace detail

// Strict: 0, 1, "true" and null all fail and leave out unchanged.
template <>
struct JsonCodec<bool> {
    static nlohmann::ordered_json Write(bool value) { return value; }
    static void Read(const nlohmann::json& json, bool& out, const JsonPath& path) {
        if (!json.is_boolean()) {
            path.FailExpected("true or false", json);
        }
        out = json.get<bool>();
    }
};

// Character types count as integers here, so a char is written as a number.
template <std::integral T>
requires(!std::same_as<T, bool>) struct JsonCodec<T> {
    static nlohmann::ordered_json Write(T value) { return value; }
    static void Read(const nlohmann::json& json, T& out, const JsonPath& path) {
        if constexpr (std::is_signed_v<T>) {
            // The limits of T are passed along so that the narrowing cast cannot change the value:
            // an int8_t takes -128 to 127, and 200 fails instead of wrapping to -56.
            out = static_cast<T>(detail::ReadSignedInteger(json, std::numeric_limits<T>::min(),
                                                           std::numeric_limits<T>::max(), path));
        } else {
            out = static_cast<T>(
                detail::ReadUnsignedInteger(json, std::numeric_limits<T>::max(), path));
        }
    }
};

template <std::floating_point T>
struct JsonCodec<T> {
    static nlohmann::ordered_json Write(T value) {
        if constexpr (std::is_same_v<T, float>) {
            // Plain widening would write 0.1f as 0.10000000149011612.
            return detail::FloatToJsonDouble(value);
        } else {
            return static_cast<double>(value);
        }
    }
    static void Read(const nlohmann::json& json, T& out, const JsonPath& path) {
        if (!json.is_number()) {
            path.FailExpected("a number", json);
        }
        const double value = json.get<double>();
        // Tested before the cast, since converting a double beyond the range of T is undefined.
        // For a float 1e39 fails, the largest value being about 3.4e38, while 1e-50 passes and
        // becomes 0.
        if (value > static_cast<double>(std::numeric_limits<T>::max()) ||
            value < static_cast<double>(std::numeric_limits<T>::lowest())) {
            path.Fail("the number " + json.dump() + " is out of range");
        }
        out = static_cast<T>(value);
    }
};

template <>
struct JsonCodec<std::string> {
    static nlohmann::ordered_json Write(const std::string& value) { return value; }
    static void Read(const nlohmann::json& json, std::string& out, const JsonPath& path) {
        // Null reads as an empty string, but Write turns an empty string into "", so null does not
        // survive a round trip.
        if (json.is_null()) {
            out.clear();
        } else if (json.is_string()) {
            out = json.get_ref<const std::string&>();
        } else {
            path.FailExpected("a string", json);
        }
    }
};

template <>
struct JsonCodec<DateTime> {
    static nlohmann::ordered_json Write(const DateTime& value) { return value.ToIso8601(); }
    static void Read(const nlohmann::json& json, DateTime& out, const JsonPath& path) {
        // Null fails here, unlike for a plain string; a date that may be absent needs
        // std::optional<DateTime>.
        if (!json.is_string()) {
            path.FailExpected("a date-time string", json);
        }
        std::string error;
        const auto& text = json.get_ref<const std::string&>();
        const auto value = DateTime::ParseIso8601(text, &error);
        if (!value) {
            // The parser's message completes the sentence; dump() puts the offending text in
            // quotes.
            path.Fail(json.dump() + " is " + error);
        }
        out = *value;
    }
};

template <class T>
requires std::is_enum_v<T>
struct JsonCodec<T> {
    static_assert(detail::JsonNamedEnum<T>,
                  "list the enumeration's names with DP_JSON_ENUM or DP_JSON_FLAGS beside it");
    using Underlying = std::underlying_type_t<T>;
    // Evaluated at compile time, so the DpJsonEnum overload for T must be constexpr.
    static constexpr auto info = DpJsonEnum(JsonTag<T>{});

    static nlohmann::ordered_json Write(T value) {
        const auto raw = static_cast<Underlying>(value);
        if (auto name =
                detail::EnumName(static_cast<std::int64_t>(raw), info.entries, info.flags)) {
            return *name;
        }
        // A value without a name is written as its number, which Read accepts again.
        return raw;
    }
    static void Read(const nlohmann::json& json, T& out, const JsonPath& path) {
        if (json.is_string()) {
            out = static_cast<T>(detail::EnumValue(json.get_ref<const std::string&>(), info.entries,
                                                   info.flags, info.typeName, path));
        } else if (json.is_number()) {
            // Goes through the codec of the underlying type for its range check: 300 fails for an
            // enumeration based on uint8_t. A number within range is accepted even when no entry
            // has that value, so users of the enumeration must expect unnamed values.
            Underlying raw{};
            JsonCodec<Underlying>::Read(json, raw, path);
            out = static_cast<T>(raw);
        } else {
            path.FailExpected(std::string("a name of ") + info.typeName, json);
        }
    }
};

template <detail::JsonRecordType T>
struct JsonCodec<T> {
    static nlohmann::ordered_json Write(const T& value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // The comma fold runs from left to right, so members are written in the order DpJsonFields
        // lists them.
        std::apply(
            [&](const auto&... field) {
                ((out[field.name] = ToJsonMember(value.*(field.member))), ...);
            },
            DpJsonFields(JsonTag<T>{}));
        return out;
    }
    static void Read(const nlohmann::json& json, T& out, const JsonPath& path) {
        // Null resets the whole record to its defaults, whereas an empty object changes nothing.
        if (json.is_null()) {
            out = T{};
            return;
        }
        if (!json.is_object()) {
            path.FailExpected("an object", json);
        }
        // Fields are read straight into out, so if the third one fails, the first two have already
        // changed. Only listed fields are looked up; other members of the JSON object are ignored.
        std::apply([&](const auto&... field) { (ReadMember(json, out, field, path), ...); },
                   DpJsonFields(JsonTag<T>{}));
    }

  private:
    template <class M>
    static nlohmann::ordered_json ToJsonMember(const M& member) {
        return JsonCodec<M>::Write(member);
    }
    template <class Field>
    static void ReadMember(const nlohmann::json& json, T& out, const Field& field,
                           const JsonPath& path) {
        // A missing member keeps the value out already has, which is how defaults set in the
        // record survive.
        const auto it = json.find(field.name);
        if (it != json.end()) {
            auto& member = out.*(field.member);
            // decltype(member) is a reference type, which would match no codec until the reference
            // is stripped.
            JsonCodec<std::remove_cvref_t<decltype(member)>>::Read(*it, member,
                                                                   path.Member(field.name));
        }
    }
};

template <class E>
struct JsonCodec<std::vector<E>> {
    static nlohmann::ordered_json Write(const std::vector<E>& value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& element : value) {
            out.push_back(JsonCodec<E>::Write(element));
        }
        return out;
    }
    static void Read(const nlohmann::json& json, std::vector<E>& out, const JsonPath& path) {
        if (json.is_null()) {
            out.clear();
            return;
        }
        if (!json.is_array()) {
            path.FailExpected("an array", json);
        }
        // Built aside and moved in at the end, so a bad element leaves out untouched.
        std::vector<E> result;
        result.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            // Each element starts from its defaults, not from what out held at that index. The
            // separate variable also suits std::vector<bool>, whose elements cannot bind to a
            // bool&.
            E element{};
            JsonCodec<E>::Read(json[i], element, path.Index(i));
            result.push_back(std::move(element));
        }
        out = std::move(result);
    }
};

template <class E>
struct JsonCodec<std::map<std::string, E>> {
    static nlohmann::ordered_json Write(const std::map<std::string, E>& value) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        // std::map iterates in sorted order, so the same content gives the same member order.
        for (const auto& [key, element] : value) {
            out[key] = JsonCodec<E>::Write(element);
        }
        return out;
    }
    static void Read(const nlohmann::json& json, std::map<std::string, E>& out,
                     const JsonPath& path) {
        if (json.is_null()) {
            out.clear();
            return;
        }
        if (!json.is_object()) {
            path.FailExpected("an object", json);
        }
        // As with vectors, out is replaced only after every value has been read.
        std::map<std::string, E> result;
        for (const auto& [key, element] : json.items()) {
            E value{};
            JsonCodec<E>::Read(element, value, path.Key(key));
            result.emplace(key, std::move(value));
        }
        out = std::move(result);
    }
};

template <class E>
struct JsonCodec<std::optional<E>> {
    static nlohmann::ordered_json Write(const std::optional<E>& value) {
        // A default-constructed ordered_json is null.
        return value ? JsonCodec<E>::Write(*value) : nlohmann::ordered_json();
    }
    static void Read(const nlohmann::json& json, std::optional<E>& out, const JsonPath& path) {
        // Null is handled before the codec of E sees it, so for an optional string it means no
        // value, not an empty string.
        if (json.is_null()) {
            out.reset();
            return;
        }
        E value{};
        JsonCodec<E>::Read(json, value, path);
        out = std::move(value);
    }
};

// Sharing is not recorded: an object held by two pointers is written twice and read back as two
// objects. The objects must not form a cycle, or Write would never end.
template <class E>
struct JsonCodec<std::shared_ptr<E>> {
    static nlohmann::ordered_json Write(const std::shared_ptr<E>& value) {
        return value ? JsonCodec<E>::Write(*value) : nlohmann::ordered_json();
    }
    static void Read(const nlohmann::json& json, std::shared_ptr<E>& out, const JsonPath& path) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        // Reads into a new object instead of the one out points to, so other owners of the old
        // object do not see it change.
        auto value = std::make_shared<E>();
        JsonCodec<E>::Read(json, *value, path);
        out = std::move(value);
    }
};

}  // namespace platform::io
