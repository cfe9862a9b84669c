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
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace platform
