#pragma once
// The one reader of JSON texts that come from outside the program: scene, animator and clip
// files, input scripts, the data directory's stores, the remote configuration document and
// the promotion catalogue.
//
// What it must guarantee, whatever the bytes: no exception escapes, no recursion (the
// library's event parser keeps its own stack, and the document is built here from its
// events), a text longer than the size limit is refused before it is parsed, a document
// nested deeper than the depth limit is refused at the first level too many (so nothing
// later walks it recursively without bound), and a number beyond the range of a double is
// refused with the member it was read for. Messages quote no invalid UTF-8.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

struct JsonLimits {
    static constexpr std::size_t DefaultMaxBytes = 16 * 1024 * 1024;
    static constexpr int DefaultMaxDepth = 256;

    // The longest text accepted, in bytes.
    std::size_t maxBytes = DefaultMaxBytes;
    // The most arrays and objects nested inside one another (the top-level value is 1).
    int maxDepth = DefaultMaxDepth;
};

struct JsonReadError {
    enum class Kind {
        Syntax,       // not JSON
        TooLarge,     // longer than the size limit
        TooDeep,      // nested deeper than the depth limit
        NumberRange,  // a number no double can hold
    };
    Kind kind = Kind::Syntax;
    // One line: where ("games[2].IconName: ", or a line and column for a syntax error) and
    // what is wrong.
    std::string message;
    // Byte offset of the problem in the text (0 when it concerns the whole text).
    std::size_t byte = 0;
    // 1-based line and column of `byte`.
    int line = 1;
    int column = 1;
};

// The document held in `text`, or nullopt (with `error` filled when given) when it is not
// JSON or passes a limit.
std::optional<nlohmann::json> ReadJson(std::string_view text, JsonReadError* error = nullptr,
                                       const JsonLimits& limits = {});

// The whole number `value` holds when it is a JSON number (an integer, or a floating-point
// number with no fraction) from `min` to `max`; nullopt for anything else. Outside files
// write numbers as they please ("id": 9e199), so every integer read from them goes through
// here rather than a bare conversion, which is undefined for a double out of range.
std::optional<std::int64_t> JsonWholeNumber(const nlohmann::json& value, std::int64_t min,
                                            std::int64_t max);

// The same for the range of the integer type `T`.
template <class T>
std::optional<T> JsonWholeNumberOf(const nlohmann::json& value) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::int64_t),
                  "an integer type of at most 64 bits");
    constexpr auto kMax = std::numeric_limits<T>::max();
    constexpr std::int64_t max =
        static_cast<std::uint64_t>(kMax) > static_cast<std::uint64_t>(INT64_MAX)
            ? INT64_MAX
            : static_cast<std::int64_t>(kMax);
    const auto whole =
        JsonWholeNumber(value, static_cast<std::int64_t>(std::numeric_limits<T>::min()), max);
    if (!whole) {
        return std::nullopt;
    }
    return static_cast<T>(*whole);
}

}  // namespace platform
