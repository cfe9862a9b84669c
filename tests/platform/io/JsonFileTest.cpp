/*
 * Saves a record to a JSON file and loads it back, pinning the exact text on disk and the three
 * outcomes of a load: a value, an empty result when the file is absent, and a JsonError when its
 * content cannot be read as the record.
 */
#include "platform/io/JsonFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempDir.h"

namespace jsonfiletest {

struct CacheEntry {
    std::string path;
    platform::io::DateTime expirationDateTime;
};
DP_JSON_RECORD(CacheEntry, path, expirationDateTime)

struct AssetsCache {
    std::vector<CacheEntry> cache;
};
DP_JSON_RECORD(AssetsCache, cache)

}  // namespace jsonfiletest

namespace {

using jsonfiletest::AssetsCache;
using platform::io::DateTime;
using platform::io::JsonError;
using platform::io::LoadJsonFile;
using platform::io::SaveJsonFile;

TEST(JsonFile, SavesIndentedAndLoadsBack) {
    testutil::TempDir dir;
    const auto file = dir / "nested" / "downloaded_assets.json";
    EXPECT_FALSE(LoadJsonFile<AssetsCache>(file));

    AssetsCache index;
    // The ticks count UTC time and 60 is the offset in minutes, so 05:08:05 UTC is written as
    // 06:08:05+01:00. The last seven digits of the count, 1234567, are the fraction of the second.
    index.cache.push_back({"/data/icons/a.png", DateTime::FromUtcTicks(639335992851234567, 60)});
    std::string error;
    // The folder "nested" does not exist yet, so the save has to create it.
    ASSERT_TRUE(SaveJsonFile(file, index, &error)) << error;
    EXPECT_EQ(platform::ReadWholeFile(file),
              "{\n  \"cache\": [\n    {\n      \"path\": \"/data/icons/a.png\",\n"
              "      \"expirationDateTime\": \"2026-12-23T06:08:05.1234567+01:00\"\n    }\n  ]\n}");
    const auto loaded = LoadJsonFile<AssetsCache>(file);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->cache.size(), 1u);
    EXPECT_EQ(loaded->cache[0].expirationDateTime, index.cache[0].expirationDateTime);
}

TEST(JsonFile, AnUnreadableFileThrowsNamingTheFile) {
    testutil::TempDir dir;
    const auto file = dir / "downloaded_assets.json";
    ASSERT_TRUE(
        platform::WriteFileAtomically(file, R"({"cache":[{"path":"/a","expirationDateTime":)"));
    try {
        LoadJsonFile<AssetsCache>(file);
        FAIL() << "a truncated file loaded";
    } catch (const JsonError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(file.string() + ": not valid JSON: "))
            << e.what();
    }
    // This text is valid JSON with a number where the path string belongs; a wrong type throws the
    // same exception as broken syntax.
    ASSERT_TRUE(platform::WriteFileAtomically(file, R"({"cache":[{"path":7}]})"));
    EXPECT_THROW(LoadJsonFile<AssetsCache>(file), JsonError);
}

}  // namespace
