/*
 * Parses JSON text into a document under a size and a depth limit, and converts JSON numbers to
 * whole numbers within a range. ReadJson passes the text to the library's event parser, which
 * calls Builder for each value, key and bracket; a handler that returns false stops the parse.
 * Builder then holds the message and kind of the problem, which ReadJson copies out, and Locate
 * turns the byte position into line and column. JsonWholeNumber works on a finished value and
 * shares no state with the rest.
 */
#include "platform/core/JsonReader.h"

#include <cmath>
#include <vector>

#include "platform/core/Utf8.h"

namespace platform {
namespace {

using Json = nlohmann::json;

// Builds the document from the parser's events, as the library's own builder does, but
// refuses a level too deep and remembers where each open container is so that a problem
// can name the member it was found in.
class Builder final : public nlohmann::json_sax<Json> {
  public:
    // Keeps a reference to `root`, which must outlive the builder.
    Builder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() override { return Put(nullptr); }
    bool boolean(bool value) override { return Put(value); }
    bool number_integer(number_integer_t value) override { return Put(value); }
    bool number_unsigned(number_unsigned_t value) override { return Put(value); }
    bool number_float(number_float_t value, const string_t&) override { return Put(value); }
    bool string(string_t& value) override { return Put(std::move(value)); }
    bool binary(binary_t& value) override { return Put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(Json::value_t::object); }
    // Only remembers the key; the value's own event follows and Slot uses it then. The object's
    // start event has already opened a level, so open_ is not empty here.
    bool key(string_t& value) override {
        open_.back().key = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Json::value_t::array); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& e) override {
        byte = position;
        if (e.id == 406) {
            // The lexer read a number whose value is no finite double.
            message =
                Where() + "the number " + ValidUtf8(lastToken) + " is beyond the range of a double";
            kind = JsonReadError::Kind::NumberRange;
            return false;
        }
        std::string_view what = e.what();
        // Library messages begin with a bracketed exception name; the text up to the first "] " is
        // cut off.
        if (auto p = what.find("] "); p != std::string_view::npos) {
            what.remove_prefix(p + 2);
        }
        message = ValidUtf8(what);
        return false;
    }

    std::string message;
    // Set by parse_error only. When Open refuses a level, the path at the start of `message` tells
    // the place instead.
    std::size_t byte = 0;
    JsonReadError::Kind kind = JsonReadError::Kind::Syntax;

  private:
    // `value` points into the tree under root_. It stays valid because only the innermost open
    // container gains elements: a parent list can't grow, and so move its items, while a child is
    // open. `key` stays empty for lists.
    struct Level {
        Json* value;
        std::string key;
    };

    // Where the value being read goes: "a.b[2]: ", or nothing at the top level.
    std::string Where() const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Level& o = open_[i];
            if (o.value->is_object()) {
                if (!path.empty()) {
                    path += '.';
                }
                path += o.key;
            } else {
                // An outer list already holds the element being read; the innermost one
                // does not yet.
                const std::size_t count = o.value->size();
                // In [[1], [2, x the outer list has size 2 and already counts the open element,
                // giving [1]; the inner one has size 1 and x would be next, giving [1] again. The
                // path is "[1][1]: ".
                path += '[' + std::to_string(i + 1 < open_.size() ? count - 1 : count) + ']';
            }
        }
        return path.empty() ? std::string() : path + ": ";
    }

    // Makes the place for the next value, so it must be called exactly once per value: in a list
    // each call appends an element. In an object a repeated key yields the existing member, and
    // the later value replaces the earlier.
    Json* Slot() {
        if (open_.empty()) {
            return &root_;
        }
        Level& o = open_.back();
        if (o.value->is_object()) {
            return &(*o.value)[o.key];
        }
        o.value->push_back(nullptr);
        return &o.value->back();
    }

    bool Put(Json value) {
        *Slot() = std::move(value);
        return true;
    }

    bool Open(Json::value_t type) {
        // Tested before Slot adds an element, since Where counts on the innermost list not holding
        // the new one yet. With a limit of 2, [[1]] passes and the third bracket of [[[1]]] is
        // refused.
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            message = Where() + "nested deeper than " + std::to_string(maxDepth_) + " levels";
            kind = JsonReadError::Kind::TooDeep;
            return false;
        }
        Json* slot = Slot();
        *slot = Json(type);
        open_.push_back({slot, {}});
        return true;
    }

    // The container was built in its final place, so nothing is left to store.
    bool Close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    int maxDepth_;
    std::vector<Level> open_;
};

void Locate(std::string_view text, JsonReadError& error) {
    // The parser's position can lie past the end when the text stops too early; the clamp keeps
    // the loop inside the text.
    error.byte = std::min(error.byte, text.size());
    error.line = 1;
    error.column = 1;
    for (std::size_t i = 0; i + 1 < error.byte; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
}

}  // namespace

std::optional<nlohmann::json> ReadJson(std::string_view text, JsonReadError* error,
                                       const JsonLimits& limits) {
    // Checked before any parsing, so an oversized text costs no memory for a document.
    if (text.size() > limits.maxBytes) {
        if (error) {
            *error = {};
            error->kind = JsonReadError::Kind::TooLarge;
            error->message = "the text of " + std::to_string(text.size()) +
                             " bytes is longer than the limit of " +
                             std::to_string(limits.maxBytes);
        }
        return std::nullopt;
    }
    Json document;
    Builder builder(document, limits.maxDepth);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        // Only allocation failures are left to reach here.
        builder.message = ValidUtf8(e.what());
    }
    // On failure the partly built document is dropped; callers get a whole document or nothing.
    if (ok) {
        return document;
    }
    if (error) {
        *error = {};
        error->kind = builder.kind;
        error->message = builder.message.empty() ? "not valid JSON" : builder.message;
        error->byte = builder.byte;
        Locate(text, *error);
    }
    return std::nullopt;
}

// Accepts a float without a fraction, so 3.0 gives 3, while 3.5 and the string "3" give nothing.
// Both bounds are inclusive.
std::optional<std::int64_t> JsonWholeNumber(const nlohmann::json& value, std::int64_t min,
                                            std::int64_t max) {
    // Must come before the signed case: the library also counts unsigned numbers as integers, and
    // one above the signed maximum would turn negative when read as signed.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // The sign tests guard the casts: a max of -1 would become the largest unsigned value and
        // let everything through. A negative min needs no test, as an unsigned value is always
        // above it.
        if (max < 0 || v > static_cast<std::uint64_t>(max) ||
            (min > 0 && v < static_cast<std::uint64_t>(min))) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < min || v > max) {
            return std::nullopt;
        }
        return v;
    }
    if (value.is_number_float()) {
        // For the largest 64-bit max, the cast already rounds up to 2^63 and adding 1 changes
        // nothing, so 2^63 itself is refused before a conversion that would overflow.
        const double v = value.get<double>();
        // Compared as doubles before converting: max + 1 is exact for the ranges that matter
        // (powers of two), and NaN fails both tests.
        if (!(v >= static_cast<double>(min) && v < static_cast<double>(max) + 1.0) ||
            std::trunc(v) != v) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(v);
    }
    return std::nullopt;
}

}  // namespace platform
