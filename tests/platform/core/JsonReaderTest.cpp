/*
 * Checks the JSON reader, the UTF-8 repair and the whole-file reader on good input and on input
 * they must refuse. Accepted JSON has to equal what nlohmann::json parses from the same text.
 * Refusals are judged by their kind and by a part of the message that says where and what. Limits
 * are tried on both sides of the edge, so a change that shifts one by a single step shows up.
 */
#include "platform/core/JsonReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "common/TempDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Utf8.h"

using namespace platform;

namespace {

// Wraps `inner` in `depth` arrays: Nested(2) is [[1]].
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonReaderTest, ReadsWhatTheLibraryReads) {
    const std::string text =
        R"({"a": [1, -2, 3.5, 18446744073709551615, true, null, "t\u00e9"], "b": {"c": {}}, "a2": []})";
    std::optional<nlohmann::json> read = ReadJson(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, nlohmann::json::parse(text));
    // 18446744073709551615 is 2^64 - 1, too big for a signed 64-bit integer, so it must be kept as
    // unsigned and not turned into a double.
    EXPECT_TRUE((*read)["a"][3].is_number_unsigned());
}

TEST(JsonReaderTest, RefusesWhatPassesALimitOrARangeWithWhereAndWhat) {
    // `message` need only occur somewhere in the reported message, so a case can check just the
    // path or just the reason.
    struct Case {
        std::string text;
        JsonLimits limits;
        JsonReadError::Kind kind;
        std::string message;
    };
    JsonLimits small;
    small.maxBytes = 10;
    const Case cases[] = {
        // Deep enough to overflow any recursive reader or writer.
        {Nested(100000), {}, JsonReadError::Kind::TooDeep, "nested deeper than 256 levels"},
        {Nested(257), {}, JsonReadError::Kind::TooDeep, "nested deeper than 256 levels"},
        {R"({"objects": [{"children": )" + Nested(300) + "}]}",
         {},
         JsonReadError::Kind::TooDeep,
         "objects[0].children[0][0]"},
        {"[1, 2, 3, 4, 5]", small, JsonReadError::Kind::TooLarge,
         "the text of 15 bytes is longer than the limit of 10"},
        {R"({"transform": {"position": [0, 1e999, 0]}})",
         {},
         JsonReadError::Kind::NumberRange,
         "transform.position[1]: the number 1e999 is beyond the range of a double"},
        {R"({"at": -1e400})",
         {},
         JsonReadError::Kind::NumberRange,
         "at: the number -1e400 is beyond the range of a double"},
        {R"({"a": 1,})", {}, JsonReadError::Kind::Syntax, "parse error at line 1, column 9"},
    };
    for (const Case& c : cases) {
        JsonReadError error;
        // Inputs and messages are cut short in the failure output, since one case alone is 200001
        // characters long.
        EXPECT_FALSE(ReadJson(c.text, &error, c.limits)) << c.text.substr(0, 60);
        EXPECT_EQ(error.kind, c.kind) << c.text.substr(0, 60);
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message.substr(0, 300);
    }
    // The deepest nesting allowed; one level more is refused in the table above.
    EXPECT_TRUE(ReadJson(Nested(256)));
}

TEST(JsonReaderTest, ASyntaxErrorIsPlacedByLineAndColumnAndQuotesNoInvalidUtf8) {
    JsonReadError error;
    // \xC3 opens a two-byte sequence, but the closing quote follows it. The error lies on the
    // second line, and a message quoting the raw byte would itself be invalid UTF-8.
    EXPECT_FALSE(ReadJson("{\n  \"name\": \"half \xC3\"\n}", &error));
    EXPECT_EQ(error.line, 2);
    EXPECT_TRUE(IsValidUtf8(error.message)) << error.message;
    EXPECT_NE(error.message.find("UTF-8"), std::string::npos) << error.message;
}

TEST(Utf8Test, InvalidBytesAreReplacedAndValidTextIsKept) {
    struct Case {
        std::string in, out;
    };
    // The UTF-8 form of U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC5\xBC\xC3\xB3\xC5\x82w \xF0\x9F\xA6\x96",
         "\xC5\xBC\xC3\xB3\xC5\x82w \xF0\x9F\xA6\x96"},
        {"HTTP/1.1 200 \xFF\xFE", "HTTP/1.1 200 " + r + r},
        {"half \xC3", "half " + r},
        {"\xE2\x82", r},                      // a truncated three-byte sequence is one
        {"\xC0\xAF", r + r},                  // overlong
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValidUtf8(c.in), c.out);
        // Text counts as valid exactly when the repair leaves it unchanged: "plain" stays and is
        // valid, "half \xC3" changes and is not. Repaired text must then pass the check itself.
        EXPECT_EQ(IsValidUtf8(c.in), c.in == c.out);
        EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.in)));
    }
}

TEST(ReadWholeFileTest, OnlyARegularFileIsReadAndOnlyUpToTheLimit) {
    std::string error;
    testutil::TempDir dir;
    // A device without end and a named pipe without a writer are refused before any read
    // (the pipe's open alone would wait for ever).
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const std::filesystem::path& file : {std::filesystem::path("/dev/zero"), dir / "pipe"}) {
        EXPECT_FALSE(ReadWholeFile(file, &error, 1024 * 1024));
        EXPECT_EQ(error, file.string() + " is not a regular file");
    }
    ASSERT_TRUE(WriteFileAtomically(dir / "f", "12345"));
    // The limit is inclusive: five bytes pass a limit of 5 and fail a limit of 4.
    EXPECT_EQ(ReadWholeFile(dir / "f", &error, 5), "12345");
    EXPECT_FALSE(ReadWholeFile(dir / "f", &error, 4));
    std::filesystem::create_directory(dir / "folder");
    EXPECT_FALSE(ReadWholeFile(dir / "folder", &error));
    EXPECT_FALSE(error.empty()) << "a folder is unreadable, not absent";
}

}  // namespace
