#pragma once
// One typeface baked into a glyph atlas (coverage in the red channel): Basic
// Latin, Latin-1 and Latin Extended-A (every Polish letter), dashes, quotes
// and the ellipsis. Characters outside those ranges draw as '?'. Sizes are
// in the caller's units: glyph metrics scale linearly from the baked size.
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
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Reads the font file and bakes the atlas; false with `error` on a
    // missing or unreadable file.
    bool Load(const std::filesystem::path& file, std::string& error);
    GLuint Atlas() const { return atlas_; }
    // A texture coordinate of the atlas with full coverage: plain rectangles
    // drawn with it batch together with the text around them.
    glm::vec2 SolidUv() const { return solidUv_; }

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
    glm::vec2 solidUv_{0.0f};
    float ascent_ = 0.8f;
    float lineHeight_ = 1.2f;
    std::vector<Glyph> glyphs_;  // by code point below kMaxCodepoint
    std::vector<Glyph> extras_;  // the few beyond it, in kExtras order
};

}  // namespace platform::gfx::detail
