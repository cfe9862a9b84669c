/*
 * Writes prefs.json into a temporary directory and checks what runner::PrintPreferences returns,
 * prints and reports for a good, a missing and a broken store.
 */
#include "app/runner/PreferencesPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/TempDir.h"
#include "platform/core/Utf8.h"

namespace {

using runner::PreferencesLayout;

void WriteStore(const std::filesystem::path& dir, const std::string& bytes) {
    // Opening truncates, so a second call replaces the store; the temporary stream closes at the
    // semicolon, before the printer reads the file.
    std::ofstream(dir / "prefs.json", std::ios::binary) << bytes;
}

// The page prints with the same reader as the command line: one line there,
// indented here.
TEST(PreferencesPrinterTest, BothLayoutsPrintTheSameStore) {
    testutil::TempDir dir;
    // The file holds the same letter as a JSON escape and as the raw bytes C3 A9; both must print
    // alike.
    WriteStore(dir.Path(), "{\"Nick\": \"caf\\u00e9 \xC3\xA9\", \"Language\": 3}");
    for (auto layout : {PreferencesLayout::Indented, PreferencesLayout::OneLine}) {
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner::PrintPreferences(dir.Path(), out, error, layout)) << error;
        const std::string text = out.str();
        const auto lines = std::count(text.begin(), text.end(), '\n');
        // The closing newline counts: OneLine gives exactly 1, Indented must not.
        EXPECT_EQ(lines == 1, layout == PreferencesLayout::OneLine) << text;
        auto document = nlohmann::json::parse(text);
        EXPECT_EQ(document["Language"], 3);
        EXPECT_EQ(document["Nick"], "caf\xC3\xA9 \xC3\xA9");
    }
}

// A store that is not JSON, or not UTF-8, is one message and never an exception.
TEST(PreferencesPrinterTest, NoStoreIsEmptyAndABrokenOneIsOneMessageNamingTheFile) {
    testutil::TempDir dir;
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(runner::PrintPreferences(dir.Path(), out, error, PreferencesLayout::OneLine));
    EXPECT_EQ(out.str(), "{}\n");

    // The first text breaks off inside an array; the second is closed, but C3 lacks its
    // continuation byte and FF never occurs in UTF-8.
    for (const char* bytes : {"{\"Nick\": [1, 2", "{\"Nick\": \"caf\xC3 \xFF\"}"}) {
        WriteStore(dir.Path(), bytes);
        // Drops the {} line printed for the missing store, which would fail the empty-output check
        // below.
        out.str("");
        error.clear();
        for (auto layout : {PreferencesLayout::Indented, PreferencesLayout::OneLine}) {
            EXPECT_FALSE(runner::PrintPreferences(dir.Path(), out, error, layout));
            EXPECT_EQ(out.str(), "");
            EXPECT_NE(error.find("prefs.json cannot be read"), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_TRUE(platform::IsValidUtf8(error)) << error;
        }
    }
}

}  // namespace
