/*
 * Turns an OTLP logs request in JSON into newline-separated JSON rows, one for each log record, or
 * into one text naming the first fault found. DecodeOtlpLogs checks encoding and nesting, parses,
 * then walks resources, scopes and records; the helpers fetch and check members and throw a Fault
 * that it catches itself. A chain of Where values on the stack follows the walk and becomes text
 * only for a fault. A request is taken whole or not at all: a single bad record discards the rows
 * already built.
 */
#include "app/collect/OtlpDecoder.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/Utf8.h"

namespace collect {
namespace {

using nlohmann::json;

// Thrown by the helpers and caught in DecodeOtlpLogs. It has no base class, so a handler for
// std::exception would not see it.
struct Fault {
    std::string text;
};

// The deepest nesting of arrays and objects in `body`, counted outside strings, stopping
// once past `limit` (so a deep body costs no recursion anywhere).
std::size_t Depth(std::string_view body, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // Skips the escaped character, so that the quote in \" does not end the string and
            // brackets after it are not counted.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            // Returns at once with limit + 1: for a limit of 2, "[[[" gives 3 and the rest of the
            // body is not looked at.
            if (deepest > limit) {
                return deepest;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            // The test for depth above 0 keeps a stray closing bracket from wrapping the unsigned
            // counter; whether brackets match is left to the parser.
            --depth;
        }
    }
    return deepest;
}

// Where in the body a value stands ("resourceLogs[0].scopeLogs[1].logRecords[3]"), spelt out
// only when a fault is reported: a body that passes costs no text.
struct Where {
    // Points to a Where in an enclosing scope or the same expression, which must outlive this one.
    const Where* parent = nullptr;
    const char* member = nullptr;
    // Negative for a plain member, which prints without brackets.
    long index = -1;

    // Recurses to the root first, so the text reads from the outside in: "resource" under index 0
    // of "resourceLogs" gives "resourceLogs[0].resource". A Where with nothing set prints as "the
    // body".
    std::string Str() const {
        std::string text = parent ? parent->Str() : std::string();
        if (member) {
            if (!text.empty()) {
                text += '.';
            }
            text += member;
        }
        if (index >= 0) {
            text += "[" + std::to_string(index) + "]";
        }
        return text.empty() ? "the body" : text;
    }
};

// An absent member and an explicit null look the same to callers, as both come back as null. The
// result refers into `object`, so the document must stay alive while it is used.
const json& Member(const json& object, const char* name, const Where& where) {
    // Static because a reference to it is returned.
    static const json missing;
    if (!object.is_object()) {
        throw Fault{where.Str() + " must be an object"};
    }
    const auto found = object.find(name);
    return found == object.end() ? missing : *found;
}

// With `required` false, an absent or null member yields a shared empty array, so callers can loop
// without a check. A member of another type is a fault either way.
const json& ArrayMember(const json& object, const char* name, const Where& where, bool required) {
    const json& value = Member(object, name, where);
    if (value.is_null() && !required) {
        static const json empty = json::array();
        return empty;
    }
    if (!value.is_array()) {
        throw Fault{Where{&where, name}.Str() + " must be an array"};
    }
    return value;
}

// An OTLP integer: a JSON number or a decimal string (the JSON encoding's form for 64 bits).
std::optional<std::int64_t> Integer(const json& value) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(u);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        std::int64_t out = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        // The whole text must be consumed: "12a" stops early and is rejected, as are an empty
        // string, a leading '+' or space, and a number beyond 64 bits.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
            return out;
        }
    }
    return std::nullopt;
}

// Takes both the wrapped form {"stringValue": "x"} and a bare "x". An object without stringValue,
// such as {"intValue": 5}, is not a string and so faults. `most` counts bytes, so a letter such as
// "é" uses two.
std::string Text(const json& any, const Where& where, std::size_t most, bool required) {
    // On a const object, [] needs the key to exist, hence contains() first.
    const json& value = any.is_object() && any.contains("stringValue") ? any["stringValue"] : any;
    if (value.is_null() && !required) {
        return {};
    }
    if (!value.is_string()) {
        throw Fault{where.Str() + " must be a stringValue"};
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (required && text.empty()) {
        throw Fault{where.Str() + " must not be empty"};
    }
    if (text.size() > most) {
        throw Fault{where.Str() + " is longer than " + std::to_string(most) + " bytes"};
    }
    return text;
}

// An empty id passes, which lets a record go without a session; for the install id, Text has
// already refused an empty one.
void CheckId(const std::string& id, const Where& where) {
    // Read as unsigned char because isalnum is undefined for negative values, which bytes above
    // 127 could give as plain char.
    for (const unsigned char c : id) {
        if (!std::isalnum(c) && c != '-' && c != '_') {
            throw Fault{where.Str() + " may hold only letters, digits, '-' and '_'"};
        }
    }
}

}  // namespace

Decoded DecodeOtlpLogs(std::string_view body, std::int64_t receivedUnix,
                       const DecodeLimits& limits) {
    Decoded out;
    try {
        // Must come before any row is written: dump() throws on invalid UTF-8, and that exception
        // is not a Fault, so it would escape the handler below.
        if (!platform::IsValidUtf8(body)) {
            const std::string valid = platform::ValidUtf8(body);
            std::size_t at = 0;
            // The first byte where the body differs from its valid form is the one reported; both
            // lengths are checked because the two may differ.
            while (at < body.size() && at < valid.size() && body[at] == valid[at]) {
                ++at;
            }
            throw Fault{"the body is not valid UTF-8 (at byte " + std::to_string(at) + ")"};
        }
        if (Depth(body, limits.maxDepth) > limits.maxDepth) {
            throw Fault{"the body nests deeper than " + std::to_string(limits.maxDepth) +
                        " levels"};
        }
        // The false turns parse exceptions off, so broken JSON gives a discarded value that can be
        // reported as a Fault.
        json document = json::parse(body, nullptr, false);
        if (document.is_discarded()) {
            throw Fault{"the body is not JSON"};
        }
        // The only required array: a body without it is a fault, while an empty one succeeds with
        // no rows and a count of 0.
        const json& resources = ArrayMember(document, "resourceLogs", Where{}, true);
        for (std::size_t r = 0; r < resources.size(); ++r) {
            const Where rw{nullptr, "resourceLogs", static_cast<long>(r)};
            const Where rr{&rw, "resource"};
            const json& resource = Member(resources[r], "resource", rw);
            // Declared inside the loop, so that one resource's id and version cannot carry over to
            // the next.
            std::string installId;
            std::string version;
            if (!resource.is_null()) {
                const json& attributes = ArrayMember(resource, "attributes", rr, false);
                for (std::size_t a = 0; a < attributes.size(); ++a) {
                    const Where aw{&rr, "attributes", static_cast<long>(a)};
                    const json& key = Member(attributes[a], "key", aw);
                    if (!key.is_string()) {
                        throw Fault{aw.Str() + ".key must be a string"};
                    }
                    // Keys other than these two are ignored, and when one is repeated the last
                    // value wins.
                    if (key == "dinopark.install_id") {
                        installId = Text(Member(attributes[a], "value", aw), Where{&aw, "value"},
                                         limits.maxIdBytes, true);
                        CheckId(installId, Where{&aw, "value"});
                    } else if (key == "service.version") {
                        version = Text(Member(attributes[a], "value", aw), Where{&aw, "value"},
                                       limits.maxIdBytes, false);
                    }
                }
            }
            // Checked before the scopes, so a resource without an id faults even if it holds no
            // records.
            if (installId.empty()) {
                throw Fault{rr.Str() + " has no attribute dinopark.install_id"};
            }
            const json& scopes = ArrayMember(resources[r], "scopeLogs", rw, false);
            for (std::size_t s = 0; s < scopes.size(); ++s) {
                const Where sw{&rw, "scopeLogs", static_cast<long>(s)};
                const json& records = ArrayMember(scopes[s], "logRecords", sw, false);
                for (std::size_t l = 0; l < records.size(); ++l) {
                    const Where lw{&sw, "logRecords", static_cast<long>(l)};
                    // Counts across the whole request, not for each resource or scope, and before
                    // the record is decoded.
                    if (++out.count > limits.maxRecords) {
                        throw Fault{"more than " + std::to_string(limits.maxRecords) +
                                    " log records in one request"};
                    }
                    const json& record = records[l];
                    const std::optional<std::int64_t> nanos =
                        Integer(Member(record, "timeUnixNano", lw));
                    // An absent time comes back from Integer as none and faults here. A time of 0
                    // passes this test but not the next, which needs at least one second.
                    if (!nanos || *nanos < 0) {
                        throw Fault{lw.Str() + ".timeUnixNano must be a non-negative integer"};
                    }
                    // Division drops the part below a second: 1700000000999999999 becomes
                    // 1700000000.
                    const std::int64_t seconds = *nanos / 1'000'000'000;
                    // What the table's time column holds: up to the year 2105.
                    if (seconds < 1 || seconds > 4'291'747'199) {
                        throw Fault{lw.Str() + ".timeUnixNano is outside 1970 to 2105"};
                    }
                    std::string name;
                    std::string session;
                    std::string param;
                    std::string value;
                    std::optional<std::int64_t> seq;
                    const json& attributes = ArrayMember(record, "attributes", lw, false);
                    for (std::size_t a = 0; a < attributes.size(); ++a) {
                        const Where aw{&lw, "attributes", static_cast<long>(a)};
                        const json& key = Member(attributes[a], "key", aw);
                        if (!key.is_string()) {
                            throw Fault{aw.Str() + ".key must be a string"};
                        }
                        const json& v = Member(attributes[a], "value", aw);
                        const std::string& k = key.get_ref<const std::string&>();
                        if (k == "event.name") {
                            name = Text(v, Where{&aw, "value"}, limits.maxNameBytes, true);
                        } else if (k == "dinopark.session_id") {
                            session = Text(v, Where{&aw, "value"}, limits.maxIdBytes, false);
                            CheckId(session, Where{&aw, "value"});
                        } else if (k == "dinopark.seq") {
                            // Only the wrapped form counts here: {"intValue": 7} and {"intValue":
                            // "7"} both give 7, but a bare 7 is a fault.
                            seq = v.is_object() && v.contains("intValue") ? Integer(v["intValue"])
                                                                          : std::nullopt;
                            if (!seq || *seq < 1) {
                                throw Fault{aw.Str() + ".value must be an intValue of at least 1"};
                            }
                        } else if (k == "dinopark.param") {
                            param = Text(v, Where{&aw, "value"}, limits.maxNameBytes, false);
                        } else if (k == "dinopark.value") {
                            if (v.is_object() && v.contains("intValue")) {
                                const std::optional<std::int64_t> number = Integer(v["intValue"]);
                                if (!number) {
                                    throw Fault{aw.Str() + ".value.intValue must be an integer"};
                                }
                                // Numbers are stored as decimal text, so intValue 1 and
                                // stringValue "1" end up as the same value.
                                value = std::to_string(*number);
                            } else {
                                value = Text(v, Where{&aw, "value"}, limits.maxValueBytes, false);
                            }
                        }
                    }
                    // Text refuses an empty event.name, so an empty name here means the attribute
                    // was absent. The record's body then serves as the name; when both are given,
                    // the attribute wins.
                    if (name.empty()) {
                        const json& bodyValue = Member(record, "body", lw);
                        if (bodyValue.is_null()) {
                            throw Fault{lw.Str() + " has no attribute event.name"};
                        }
                        name = Text(bodyValue, Where{&lw, "body"}, limits.maxNameBytes, true);
                    }
                    if (!seq) {
                        throw Fault{lw.Str() + " has no attribute dinopark.seq"};
                    }
                    // Optional fields left out of the record are written as empty strings, so each
                    // row has the same nine keys. They match the column list of the INSERT in
                    // Collector.cpp and must change together with it.
                    const json row = {{"time", seconds},
                                      {"install_id", installId},
                                      {"session_id", session},
                                      {"seq", *seq},
                                      {"name", name},
                                      {"param", param},
                                      {"value", value},
                                      {"app_version", version},
                                      {"received", receivedUnix}};
                    // dump() without an indent writes no line breaks and escapes those inside
                    // strings, so each row stays on one line.
                    out.rows += row.dump();
                    out.rows += '\n';
                }
            }
        }
    } catch (const Fault& fault) {
        out.fault = fault.text;
        // Rows from records before the faulty one are dropped too, so a client can correct and
        // resend the whole request without storing part of it twice.
        out.rows.clear();
        out.count = 0;
    }
    return out;
}

}  // namespace collect
