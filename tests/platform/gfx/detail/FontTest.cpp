// The glyph atlas against what the game ships: every character of every
// text a player can be shown, in every language, has its own glyph; and
// small text keeps its thin letters on a picture.
#include "platform/gfx/detail/Font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/Shots.h"
#include "platform/core/Paths.h"

namespace {

using platform::gfx::detail::Font;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every text of the tree that reaches the screen: the string values of the
// shipped data (scene texts, captions, settings, ride names, remote
// defaults) and the string literals of the game's code (the menu's and
// the notifications' texts in eight languages live there), each with where it was found.
std::multimap<std::string, std::string> ShippedStrings() {
    std::multimap<std::string, std::string> found;
    const std::filesystem::path root = platform::Paths::Root();
    std::function<void(const nlohmann::json&, const std::string&)> collect =
        [&](const nlohmann::json& j, const std::string& where) {
            if (j.is_string()) {
                found.emplace(j.get<std::string>(), where);
            } else if (j.is_structured()) {
                for (const auto& item : j) {
                    collect(item, where);
                }
            }
        };
    for (const char* folder : {"assets", "scenes"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() == ".json") {
                collect(nlohmann::json::parse(ReadAll(entry.path())),
                        std::filesystem::relative(entry.path(), root).string());
            }
        }
    }
    // Literals with an escape-free body; a text with an escape in it is
    // ASCII around the escape, which every font covers anyway.
    const std::regex literal(R"re("([^"\\\n]*)")re");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "src")) {
        if (entry.path().extension() != ".cpp") {
            continue;
        }
        const std::string text = ReadAll(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            found.emplace((*it)[1].str(), std::filesystem::relative(entry.path(), root).string());
        }
    }
    return found;
}

std::filesystem::path FontFile() {
    return std::filesystem::path(DP_TEST_BINARY_DIR) / "assets" / "fonts" / "DejaVuSans.ttf";
}

TEST(FontTest, EveryShippedTextHasAGlyphForEachOfItsCharacters) {
    Font font;
    std::string error;
    ASSERT_TRUE(font.Bake(FontFile(), error)) << error;
    const auto strings = ShippedStrings();
    // The texts of the eight languages are in the scan: a Russian, a Polish
    // and a French caption of the menu.
    for (const char* sample : {"Кино", "Kolejki górskie", "Arrière"}) {
        EXPECT_TRUE(strings.count(sample)) << sample << " was not found among the shipped texts";
    }
    std::set<std::uint32_t> reported;
    for (const auto& [text, where] : strings) {
        for (size_t at = 0; at < text.size();) {
            const std::uint32_t cp = Font::NextCodepoint(text, at);
            if (cp < 32 || cp == 0xFFFD || reported.count(cp)) {
                continue;
            }
            if (!font.Has(cp)) {
                reported.insert(cp);
                ADD_FAILURE() << "U+" << std::hex << cp << std::dec << " of \"" << text << "\" ("
                              << where << ") has no glyph in the atlas";
            }
        }
    }
    // And the '?' stand-in is kept for what no shipped text uses.
    EXPECT_FALSE(font.Has(0x4E2D));
    EXPECT_TRUE(font.Has('?'));
}

// The atlas holds distances: inside a glyph's outline it reads above the
// middle value, far outside it reads 0, and the solid block is full.
TEST(FontTest, TheAtlasHoldsDistancesAroundEachOutline) {
    Font font;
    std::string error;
    ASSERT_TRUE(font.Bake(FontFile(), error)) << error;
    ASSERT_GT(font.AtlasSize(), 0);
    std::cout << "the atlas is " << font.AtlasSize() << " x " << font.AtlasSize() << " pixels\n";
    const auto& px = font.Pixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(font.AtlasSize()) * font.AtlasSize());
    auto at = [&](glm::vec2 uv) {
        int x = std::min(font.AtlasSize() - 1, static_cast<int>(uv.x * font.AtlasSize()));
        int y = std::min(font.AtlasSize() - 1, static_cast<int>(uv.y * font.AtlasSize()));
        return px[static_cast<size_t>(y) * font.AtlasSize() + x];
    };
    EXPECT_EQ(at(font.SolidUv()), 255);
    // The stem of 'l' is the middle of its box; its corners are beyond the outline.
    platform::gfx::detail::GlyphQuad q;
    ASSERT_TRUE(font.Quad('l', 1.0f, 0.0f, q));
    EXPECT_GT(at({(q.u0 + q.u1) / 2, (q.v0 + q.v1) / 2}), 140);
    EXPECT_LT(at({q.u0, q.v0}), 40);
    // A Cyrillic letter is baked as well as a Latin one.
    ASSERT_TRUE(font.Quad(0x0416, 1.0f, 0.0f, q));  // Ж
    EXPECT_GT(q.x1 - q.x0, 0.5f);
}

// Dark ink runs along the middle row of `r`: columns darker than `dark`,
// counted as one run while they touch.
int InkRuns(const testutil::Shot& shot, const testutil::Region& r, int dark) {
    int runs = 0;
    bool inRun = false;
    for (int x = r.x0; x < r.x1; ++x) {
        int darkest = 255;
        for (int y = r.y0; y < r.y1; ++y) {
            const std::uint8_t* p = shot.At(x, y);
            darkest = std::min(darkest, (p[0] + p[1] + p[2]) / 3);
        }
        const bool ink = darkest < dark;
        runs += ink && !inRun ? 1 : 0;
        inRun = ink;
    }
    return runs;
}

// Six thin letters at the size of the ride grid's labels on a 640 x 360
// screen (9 pixels to the em): each must come out as its own dark stroke.
TEST(FontTest, SmallTextKeepsItsThinLetters) {
    const char* scene = R"({"name": "Thin", "objects": [
 {"name": "Camera", "tag": "MainCamera", "components": [
   {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [1, 1, 1, 1]}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
   {"name": "Letters", "components": [{"type": "UIRect", "size": [600, 60]},
      {"type": "Text", "text": "i  l  i  l  i  l", "fontSize": 18, "color": [0, 0, 0, 1]}]}]}]})";
    testutil::Shots shots;
    bool taken = shots.Take(scene, "0", 640, 360);
    SKIP_WITHOUT_GRAPHICS(shots);
    ASSERT_TRUE(taken) << shots.Result().err;
    testutil::Shot shot = shots.Load("0");
    // The text sits on the middle row, within 20 pixels of it.
    const testutil::Region band{170, 160, 470, 200};
    EXPECT_EQ(InkRuns(shot, band, 110), 6) << "thin letters faded into the background";
}

}  // namespace
