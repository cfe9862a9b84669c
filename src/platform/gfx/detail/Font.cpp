/*
 * Turns a font file into a single-channel texture and per-glyph metrics, then answers layout
 * queries from those metrics alone. Load runs first, with a GL context current: it packs two sets
 * of glyphs on the CPU, converts them to em units, reserves a fully covered block and uploads the
 * result. Text then goes through NextCodepoint to get code points, and Advance and Quad scale the
 * stored metrics by the requested size. Before a successful pack there are no glyphs, so Advance
 * gives 0 and Quad gives false.
 */
#include "platform/gfx/detail/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <array>
#include <fstream>
#include <iterator>

namespace platform::gfx::detail {

namespace {

constexpr std::uint32_t kMaxCodepoint = 384;  // through Latin Extended-A
// Load fills extras_ in this order and Find pairs the two by index, so entry i here must describe
// entry i there.
constexpr std::array<std::uint32_t, 7> kExtras = {0x2013, 0x2014, 0x2018, 0x2019,
                                                  0x201C, 0x201D, 0x2026};
constexpr int kAtlasSize = 2048;
constexpr float kBakedSize = 56.0f;  // pixels per em in the atlas

}  // namespace

// Deleting the texture needs its GL context current; a font that never uploaded one makes no GL
// call.
Font::~Font() {
    if (atlas_) {
        glDeleteTextures(1, &atlas_);
    }
}

bool Font::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "font " + file.string() + " cannot be read";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty test comes first because the offset lookup reads the bytes. The font info keeps
    // pointing into data, so data must outlive each use of info below.
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "font " + file.string() + " is not a TrueType font";
        return false;
    }
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent_ = ascent * emScale;
    // Descent is negative below the baseline, so subtracting it adds to the height: with 1000
    // units per em, ascent 800, descent -200 and gap 100 give 1.1 em.
    lineHeight_ = (ascent - descent + gap) * emScale;

    std::vector<unsigned char> pixels(static_cast<size_t>(kAtlasSize) * kAtlasSize);
    stbtt_pack_context pack;
    // Glyphs are spaced apart so that the smaller mipmap levels, which small
    // text reads from, do not bleed one glyph into the next.
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasSize, kAtlasSize, 0, 6, nullptr)) {
        error = "font atlas cannot be made";
        return false;
    }
    // Slot 0 is code point 32, since control characters have no glyph; that leaves 352 slots, and
    // the conversion below subtracts the same 32.
    std::vector<stbtt_packedchar> low(kMaxCodepoint - 32);
    std::vector<stbtt_packedchar> extra(kExtras.size());
    std::vector<int> extraPoints(kExtras.begin(), kExtras.end());
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = STBTT_POINT_SIZE(kBakedSize);
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = static_cast<int>(low.size());
    ranges[0].chardata_for_range = low.data();
    ranges[1].font_size = STBTT_POINT_SIZE(kBakedSize);
    ranges[1].array_of_unicode_codepoints = extraPoints.data();
    ranges[1].num_chars = static_cast<int>(extra.size());
    ranges[1].chardata_for_range = extra.data();
    // The result is zero if a glyph did not fit. The packer is closed before that is tested, so
    // the failure path releases its working memory too.
    int packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!packed) {
        error = "font " + file.string() + ": the glyphs do not fit the atlas";
        return false;
    }

    auto convert = [](const stbtt_packedchar& c, int codepoint, const stbtt_fontinfo& font) {
        Glyph g;
        // Pack with a point size maps the em to kBakedSize pixels.
        g.x0 = c.xoff / kBakedSize;
        g.y0 = c.yoff / kBakedSize;
        g.x1 = c.xoff2 / kBakedSize;
        g.y1 = c.yoff2 / kBakedSize;
        g.u0 = static_cast<float>(c.x0) / kAtlasSize;
        g.u1 = static_cast<float>(c.x1) / kAtlasSize;
        // The atlas is uploaded top row first at v = 0.
        g.v0 = static_cast<float>(c.y0) / kAtlasSize;
        g.v1 = static_cast<float>(c.y1) / kAtlasSize;
        g.advance = c.xadvance / kBakedSize;
        // A character the font lacks still gets a packed box, that of the font's missing-glyph
        // shape; this flag lets Find choose '?' instead.
        g.present = stbtt_FindGlyphIndex(&font, codepoint) != 0;
        return g;
    };
    // The table is indexed directly by code point. Entries 0 to 31 stay default and not present.
    glyphs_.assign(kMaxCodepoint, Glyph{});
    for (std::uint32_t cp = 32; cp < kMaxCodepoint; ++cp) {
        glyphs_[cp] = convert(low[cp - 32], static_cast<int>(cp), info);
    }
    extras_.clear();
    for (size_t i = 0; i < kExtras.size(); ++i) {
        extras_.push_back(convert(extra[i], static_cast<int>(kExtras[i]), info));
    }

    // The solid block sits in the last corner, which the packer (filling
    // rows from the top) leaves free; it is made only where no glyph is.
    constexpr int kBlock = 8;
    bool free = true;
    for (int y = kAtlasSize - kBlock; y < kAtlasSize; ++y) {
        for (int x = kAtlasSize - kBlock; x < kAtlasSize; ++x) {
            free = free && pixels[static_cast<size_t>(y) * kAtlasSize + x] == 0;
        }
    }
    if (!free) {
        error = "font " + file.string() + ": the atlas has no room left";
        return false;
    }
    for (int y = kAtlasSize - kBlock; y < kAtlasSize; ++y) {
        for (int x = kAtlasSize - kBlock; x < kAtlasSize; ++x) {
            pixels[static_cast<size_t>(y) * kAtlasSize + x] = 255;
        }
    }
    // The centre of the block, 2044 / 2048, has solid texels on all sides, so linear filtering
    // still reads full coverage. The block is aligned to 8 pixels, so it remains one solid texel
    // at mipmap level 3.
    solidUv_ = glm::vec2(kAtlasSize - kBlock / 2.0f) / static_cast<float>(kAtlasSize);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    // The smaller levels are computed from the pixels just uploaded, so this has to follow both
    // the solid block and the upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Needs a filled glyph table, which Advance and Quad check before calling. The '?' entry is the
// last resort and is returned without testing whether the font has it.
const Font::Glyph& Font::Find(std::uint32_t codepoint) const {
    if (codepoint < kMaxCodepoint && codepoint >= 32 && glyphs_[codepoint].present) {
        return glyphs_[codepoint];
    }
    for (size_t i = 0; i < kExtras.size() && i < extras_.size(); ++i) {
        if (kExtras[i] == codepoint && extras_[i].present) {
            return extras_[i];
        }
    }
    return glyphs_['?'];
}

float Font::Advance(std::uint32_t codepoint, float size) const {
    return glyphs_.empty() ? 0.0f : Find(codepoint).advance * size;
}

bool Font::Quad(std::uint32_t codepoint, float size, float penX, GlyphQuad& out) const {
    if (glyphs_.empty() || codepoint == ' ') {
        return false;
    }
    const Glyph& g = Find(codepoint);
    if (g.x1 <= g.x0) {
        return false;
    }
    // Only x takes the pen position; y stays relative to the baseline, negative above it. With x0
    // = 0.05, size 20 and the pen at 100, the left edge is 101.
    out = {
        penX + g.x0 * size, g.y0 * size, penX + g.x1 * size, g.y1 * size, g.u0, g.v0, g.u1, g.v1};
    return true;
}

// Decodes UTF-8. The caller keeps `at` below the text's size, as the first byte is read unchecked;
// each call then moves `at` forward by at least one, so a loop over the text ends.
std::uint32_t Font::NextCodepoint(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(at);
    // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = first < 0x80         ? 0
                : (first >> 5) == 6  ? 1
                : (first >> 4) == 14 ? 2
                : (first >> 3) == 30 ? 3
                                     : -1;
    // A sequence cut off by the end of the text consumes just its lead byte, so the bytes after it
    // are read again on their own.
    if (extra < 0 || at + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        ++at;
        return extra == 0 ? first : '?';
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. For C5
    // 82, C5 gives 5, and 5 * 64 + 2 is 322, U+0142.
    std::uint32_t cp = extra == 0 ? first : first & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            // Stops on the offending byte without consuming it, since it may begin a valid
            // character.
            at += i;
            return '?';
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    at += extra + 1;
    return cp;
}

}  // namespace platform::gfx::detail
