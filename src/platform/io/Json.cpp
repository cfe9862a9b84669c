/*
 * Turns JSON text into a tree and back, converts enumerations and numbers, and words the errors.
 * Failures found here end in a JsonError: the converters throw through the JsonPath they are
 * given, which works out its text only at that moment, while ParseJsonText throws without a path
 * because no value has been reached yet. The integer readers share one pattern: pick the branch by
 * how the number is stored, check the range in that type, and cast only afterwards.
 */
#include "platform/io/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/JsonReader.h"

namespace platform::io {

// Walks from this step up to the root, then prints the steps in reverse. For games, 2, IconName
// the chain holds IconName, [2], games and the text grows as "games", "games[2]",
// "games[2].IconName". Parents are held as plain pointers, so each parent JsonPath must still be
// alive when this runs.
std::string JsonPath::ToString() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p && p->kind_ != Kind::Root; p = p->parent_) {
        chain.push_back(p);
    }
    if (chain.empty()) {
        return "(top level)";
    }
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath& p = **it;
        switch (p.kind_) {
            case Kind::Member:
                // A dot goes only between steps, so a leading member gets none; indexes and keys
                // bring their own brackets.
                if (!text.empty()) {
                    text += '.';
                }
                text += p.name_;
                break;
            case Kind::Index:
                text += '[' + std::to_string(p.index_) + ']';
                break;
            case Kind::Key:
                // Dumping the key as a JSON string quotes and escapes it, so a key holding a dot
                // or bracket cannot be mistaken for further path steps.
                text += '[' + nlohmann::json(std::string(p.name_)).dump() + ']';
                break;
            case Kind::Root:
                break;
        }
    }
    return text;
}

void JsonPath::Fail(std::string_view message) const {
    throw JsonError(ToString() + ": " + std::string(message));
}

// Booleans are shown by value, and null keeps the library's own type name because no branch below
// replaces it.
void JsonPath::FailExpected(std::string_view what, const nlohmann::json& actual) const {
    const char* got = actual.type_name();
    if (actual.is_number()) {
        got = "a number";
    } else if (actual.is_string()) {
        got = "a string";
    } else if (actual.is_boolean()) {
        got = actual.get<bool>() ? "true" : "false";
    } else if (actual.is_object()) {
        got = "an object";
    } else if (actual.is_array()) {
        got = "an array";
    }
    Fail("expected " + std::string(what) + ", got " + got);
}

namespace detail {

// Turns the reader's error result into the exception that the templates in the header expect.
nlohmann::json ParseJsonText(std::string_view text) {
    JsonReadError error;
    std::optional<nlohmann::json> document = ReadJson(text, &error);
    if (!document) {
        throw JsonError("not valid JSON: " + error.message);
    }
    // Moves the tree out of the optional; returning *document would copy the whole tree.
    return std::move(*document);
}

std::string DumpJson(const nlohmann::ordered_json& json, JsonStyle style) {
    // Texts the game keeps may hold bytes that are not UTF-8; they are written replaced
    // rather than lost with the whole document.
    return json.dump(style == JsonStyle::Indented ? 2 : -1, ' ', false,
                     nlohmann::ordered_json::error_handler_t::replace);
}

// An exact match wins, even for a flag set, so a named combination is written by its own name.
// Otherwise flags are taken greedily: with A=1 and B=4, value 5 takes B (1 left), then A (0 left),
// and gives "A, B". Returns nullopt when no name or set of names fits.
std::optional<std::string> EnumName(std::int64_t value, std::span<const EnumEntry> entries,
                                    bool flags) {
    for (const EnumEntry& e : entries) {
        if (e.value == value) {
            return std::string(e.name);
        }
    }
    // An unnamed zero must stop here, since the flag search would find nothing left to cover and
    // return an empty text.
    if (!flags || value == 0) {
        return std::nullopt;
    }
    // The fewest named flags that cover the value exactly, largest first, written in
    // ascending order.
    std::vector<const EnumEntry*> sorted;
    for (const EnumEntry& e : entries) {
        // A zero entry covers no bits and would otherwise match any value.
        if (e.value != 0) {
            sorted.push_back(&e);
        }
    }
    // Compared as unsigned so that a flag in the top bit, negative as a signed number, sorts as
    // the largest.
    std::stable_sort(sorted.begin(), sorted.end(), [](const EnumEntry* a, const EnumEntry* b) {
        return static_cast<std::uint64_t>(a->value) > static_cast<std::uint64_t>(b->value);
    });
    std::uint64_t left = static_cast<std::uint64_t>(value);
    std::vector<const EnumEntry*> used;
    for (const EnumEntry* e : sorted) {
        const auto bits = static_cast<std::uint64_t>(e->value);
        if ((left & bits) == bits && bits != 0) {
            used.push_back(e);
            // Clearing the bits keeps a smaller flag already contained in a chosen combination
            // from being listed again.
            left &= ~bits;
        }
    }
    // Some bit has no name; a partial list would lose it when read back.
    if (left != 0) {
        return std::nullopt;
    }
    std::string text;
    for (auto it = used.rbegin(); it != used.rend(); ++it) {
        if (!text.empty()) {
            text += ", ";
        }
        text += (*it)->name;
    }
    return text;
}

// Without flags the whole text must be one name, matched exactly and untrimmed. With flags, "A, B"
// for A=1 and B=4 is cut at the comma, trimmed and combined to 5. An empty piece, as after a
// trailing comma, is looked up like any other name and fails unless an entry has an empty name.
std::int64_t EnumValue(std::string_view text, std::span<const EnumEntry> entries, bool flags,
                       const char* typeName, const JsonPath& path) {
    auto lookup = [&](std::string_view name) -> std::int64_t {
        for (const EnumEntry& e : entries) {
            if (name == e.name) {
                return e.value;
            }
        }
        path.Fail(nlohmann::json(std::string(name)).dump() + " is not a name of " + typeName);
    };
    if (!flags) {
        return lookup(text);
    }
    std::uint64_t bits = 0;
    std::size_t start = 0;
    while (true) {
        // A missing comma gives npos, which min turns into the end of the text; that value also
        // marks the last piece below.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string_view name = text.substr(start, comma - start);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) {
            name.remove_prefix(1);
        }
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
            name.remove_suffix(1);
        }
        bits |= static_cast<std::uint64_t>(lookup(name));
        if (comma == text.size()) {
            return static_cast<std::int64_t>(bits);
        }
        start = comma + 1;
    }
}

double FloatToJsonDouble(float value) {
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    char buffer[32];
    // One byte is held back for the terminator that strtod needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

namespace {

// A template so that unsigned bounds above the signed 64-bit maximum are printed correctly.
template <class T>
[[noreturn]] void FailRange(const nlohmann::json& json, T min, T max, const JsonPath& path) {
    path.Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) +
              ", got " + json.dump());
}

// A whole-valued floating-point JSON number, or a failure for a fractional one.
double WholeNumber(const nlohmann::json& json, const JsonPath& path) {
    // 3.0 passes and 3.5 fails. The result may still be far out of range, so callers check it
    // before casting.
    const double value = json.get<double>();
    if (std::trunc(value) != value) {
        path.Fail("expected an integer, got " + json.dump());
    }
    return value;
}

}  // namespace

std::int64_t ReadSignedInteger(const nlohmann::json& json, std::int64_t min, std::int64_t max,
                               const JsonPath& path) {
    // Must come before the next test, because the library also reports unsigned numbers as
    // integers, and reading one above the signed maximum as int64 would wrap. The lower bound is
    // not compared here, so min is expected to be zero or less.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(max)) {
            FailRange(json, min, max, path);
        }
        return static_cast<std::int64_t>(value);
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value < min || value > max) {
            FailRange(json, min, max, path);
        }
        return value;
    }
    if (json.is_number_float()) {
        const double value = WholeNumber(json, path);
        // The bounds are compared as doubles: max + 1 is a power of two, exact as a double.
        if (value < static_cast<double>(min) || value >= static_cast<double>(max) + 1.0) {
            FailRange(json, min, max, path);
        }
        // The range check has to come first, since casting a double outside the target range is
        // undefined. With max 127, 127.0 passes and 128.0 is refused; with the 64-bit maximum the
        // limit is 2^63 itself.
        return static_cast<std::int64_t>(value);
    }
    path.FailExpected("an integer", json);
}

std::uint64_t ReadUnsignedInteger(const nlohmann::json& json, std::uint64_t max,
                                  const JsonPath& path) {
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value > max) {
            FailRange(json, std::uint64_t{0}, max, path);
        }
        return value;
    }
    if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        // The sign is tested before the cast, which would turn -1 into the largest 64-bit value.
        if (value < 0 || static_cast<std::uint64_t>(value) > max) {
            FailRange(json, std::uint64_t{0}, max, path);
        }
        return static_cast<std::uint64_t>(value);
    }
    if (json.is_number_float()) {
        const double value = WholeNumber(json, path);
        // For the largest 64-bit max the conversion already rounds up to 2^64 and adding 1.0
        // changes nothing, so 2^64 is still refused.
        if (value < 0 || value >= static_cast<double>(max) + 1.0) {
            FailRange(json, std::uint64_t{0}, max, path);
        }
        return static_cast<std::uint64_t>(value);
    }
    path.FailExpected("an integer", json);
}

}  // namespace detail
}  // namespace platform::io
