#pragma once
// One typeface baked into a glyph atlas of signed distances (red channel:
// 0.5 on the outline, more inside, falling by kDistanceRange of the atlas's
// pixels to 0 and 1): Basic Latin, Latin-1 and Latin Extended-A (every
// Polish letter), Cyrillic (Russian and its neighbours), dashes, quotes, the
// ellipsis and the euro sign; every letter of the menu's eight languages.
// Characters outside those ranges draw as '?'. Distances, unlike coverage,
// keep a thin stem solid when text is drawn far smaller than it was baked:
// the text shader turns the distance into an edge one screen pixel wide at
// any size, so the atlas needs no mipmaps. Sizes are in the caller's units:
// glyph metrics scale linearly from the baked size.
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/detail/GL.h"

namespace platform::gfx::detail {

struct GlyphQuad {
    float x0, y0, x1, y1;  // y downwards from the baseline, caller's units
    float u0, v0, u1, v1;
};

class Font {
  public:
    // Atlas pixels from the outline to where the distance reaches 0 or 1.
    static constexpr float kDistanceRange = 6.0f;

    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Reads the font file, bakes the atlas and uploads it (a GL context must
    // be current); false with `error` on a missing or unreadable file.
    bool Load(const std::filesystem::path& file, std::string& error);
    // Load() without the upload, for code with no GL context (the atlas's
    // pixels stay in Pixels()).
    bool Bake(const std::filesystem::path& file, std::string& error);
    GLuint Atlas() const { return atlas_; }
    // The baked atlas, AtlasSize() x AtlasSize() bytes, top row first (empty
    // after Load(), which hands them to GL).
    const std::vector<unsigned char>& Pixels() const { return pixels_; }
    int AtlasSize() const { return atlasSize_; }
    // A texture coordinate of the atlas with full coverage: plain rectangles
    // drawn with it batch together with the text around them.
    glm::vec2 SolidUv() const { return solidUv_; }

    // True when `codepoint` has its own glyph in the atlas (not the '?').
    bool Has(std::uint32_t codepoint) const;
    // Line metrics at `size` (the em height): ascent above the baseline and
    // the distance between baselines.
    float Ascent(float size) const { return ascent_ * size; }
    float LineHeight(float size) const { return lineHeight_ * size; }
    // How far `codepoint` moves the pen at `size`.
    float Advance(std::uint32_t codepoint, float size) const;
    // The quad of `codepoint` with the pen at `penX` on the baseline; false for
    // a glyph without ink (a space).
    bool Quad(std::uint32_t codepoint, float size, float penX, GlyphQuad& out) const;

    // The next code point of `text` from byte `at` (advanced past it);
    // malformed bytes read as '?'.
    static std::uint32_t NextCodepoint(std::string_view text, size_t& at);

  private:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // em units
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;  // em units
        bool present = false;
    };
    const Glyph& Find(std::uint32_t codepoint) const;

    GLuint atlas_ = 0;
    int atlasSize_ = 0;
    std::vector<unsigned char> pixels_;
    glm::vec2 solidUv_{0.0f};
    float ascent_ = 0.8f;
    float lineHeight_ = 1.2f;
    std::vector<Glyph> glyphs_;  // by code point below kTableEnd
    std::vector<Glyph> extras_;  // the few beyond it, in kExtras order
};

}  // namespace platform::gfx::detail
