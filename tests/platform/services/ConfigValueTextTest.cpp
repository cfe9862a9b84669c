/*
 * Checks how configuration text turns into booleans, integers and doubles, and how typed defaults
 * and JSON values turn into such text. Text is the common form, so a default set in code and a
 * value from a fetched document can be read by the same conversions. Malformed text gives false or
 * zero rather than an error.
 */
#include "platform/services/ConfigValueText.h"

#include <gtest/gtest.h>

namespace platform::services {
namespace {

TEST(ConfigValueTextTest, Booleans) {
    for (const char* text :
         {"1", "true", "TRUE", "True", "t", "T", "yes", "YES", "y", "Y", "on", "On"}) {
        EXPECT_TRUE(ConfigTextToBool(text)) << text;
    }
    // The true words must match as a whole: yes! and tru are false, and so is any number here
    // other than plain 1.
    for (const char* text : {"", "0", "false", "f", "no", "n", "off", "2", "-1", "1.0", "yes!",
                             "tru", "enabled", "ON OFF"}) {
        EXPECT_FALSE(ConfigTextToBool(text)) << text;
    }
}

TEST(ConfigValueTextTest, Numbers) {
    struct Case {
        const char* text;
        std::int64_t asLong;
        double asDouble;
    };
    // Each text is read as both types. 2.9 truncates toward zero to 2 and -2.9 to -2; 1e30 fits a
    // double but not 64 bits, so the integer is 0 rather than a clamped limit.
    const std::vector<Case> cases = {
        {"42", 42, 42.0},
        {"-7", -7, -7.0},
        {"+3", 3, 3.0},
        {" 12 ", 12, 12.0},
        {"4294967298", 4294967298, 4294967298.0},
        {"9223372036854775807", 9223372036854775807, 9223372036854775807.0},
        {"2.9", 2, 2.9},
        {"-2.9", -2, -2.9},
        {"1e3", 1000, 1000.0},
        {"1e30", 0, 1e30},
        {"", 0, 0.0},
        {"abc", 0, 0.0},
        {"12abc", 0, 0.0},
        {"0x10", 0, 0.0},
        {"nan", 0, 0.0},
        {"inf", 0, 0.0},
        {"true", 0, 0.0},
        {"+-1", 0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigTextToLong(c.text), c.asLong) << c.text;
        EXPECT_DOUBLE_EQ(ConfigTextToDouble(c.text), c.asDouble) << c.text;
    }
}

TEST(ConfigValueTextTest, DefaultsAndFetchedValuesKeepTheirText) {
    EXPECT_EQ(ConfigValueToText(true), "true");
    EXPECT_EQ(ConfigValueToText(std::int64_t{-3}), "-3");
    EXPECT_EQ(ConfigValueToText(0.25), "0.25");
    EXPECT_EQ(ConfigValueToText(std::string("a;b")), "a;b");
    EXPECT_EQ(JsonValueToConfigText(nlohmann::json("x")), "x");
    EXPECT_EQ(JsonValueToConfigText(nlohmann::json(false)), "false");
    EXPECT_EQ(JsonValueToConfigText(nlohmann::json(nullptr)), "");
    // A nested value becomes compact JSON, without the space that the source had after the colon.
    EXPECT_EQ(JsonValueToConfigText(nlohmann::json::parse(R"({"games": []})")), R"({"games":[]})");
}

}  // namespace
}  // namespace platform::services
