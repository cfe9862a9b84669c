// The atlas holds signed distances, so that text stays whole from a phone's
// smallest caption to a sign seen up close in VR; see Font.h. Baking is done
// once per renderer, from the font file, on the CPU, in a few milliseconds.
#include "platform/gfx/detail/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::gfx::detail {

namespace {

// Code points below kTableEnd are looked up directly; of those, the ones in
// kRanges are baked.
constexpr std::uint32_t kTableEnd = 0x460;
struct Range {
    std::uint32_t first, last;
};
// Both ends of a range are included. Ranges must stay below kTableEnd, since Bake() takes any code
// point from there on for an extra, and must keep '?', which Find() falls back to.
constexpr std::array<Range, 2> kRanges = {{
    {32, 0x17F},     // Basic Latin, Latin-1 Supplement, Latin Extended-A
    {0x400, 0x45F},  // Cyrillic
}};
// These must lie at or above kTableEnd: a lower one would land in glyphs_, where Baked() rejects
// it. extras_ follows this order.
constexpr std::array<std::uint32_t, 10> kExtras = {0x2013, 0x2014, 0x2018, 0x2019, 0x201A,
                                                   0x201C, 0x201D, 0x201E, 0x2026, 0x20AC};
constexpr float kBakedSize = 40.0f;  // atlas pixels per em
// The margin equals the distance range, so the field can fall to 0 before a glyph's bitmap ends.
constexpr int kPadding = static_cast<int>(Font::kDistanceRange);
constexpr unsigned char kOnEdge = 128;
constexpr int kSolidBlock = 8;

bool Baked(std::uint32_t cp) {
    for (const Range& r : kRanges) {
        if (cp >= r.first && cp <= r.last) {
            return true;
        }
    }
    return false;
}

// Glyphs are drawn at kSuper times the atlas's size and their distances
// measured there, exactly (a distance transform), then averaged down: far
// quicker than measuring each pixel against every edge of the outline, and
// as true.
constexpr int kSuper = 2;
// Finite on purpose: DistanceLine() subtracts two of these, and infinities would give NaN.
constexpr double kFar = 1e20;

// Squared distances along one line to the nearest pixel whose `f` is 0
// (the lower envelope of parabolas).
void DistanceLine(const std::vector<double>& f, int n, std::vector<double>& d, std::vector<int>& v,
                  std::vector<double>& z) {
    int k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        double s = 0.0;
        while (true) {
            const int p = v[static_cast<size_t>(k)];
            // Where the parabolas of q and p cross. They have the same shape, so they cross once,
            // and q's is the lower one to the right.
            s = ((f[static_cast<size_t>(q)] + double(q) * q) -
                 (f[static_cast<size_t>(p)] + double(p) * p)) /
                (2.0 * q - 2.0 * p);
            if (s > z[static_cast<size_t>(k)] || k == 0) {
                break;
            }
            // The new parabola is already below p's where p's would begin, so p is lowest nowhere
            // and drops out.
            --k;
        }
        if (s <= z[static_cast<size_t>(k)]) {
            // Only when k is 0: the new parabola is lowest from the start.
            v[0] = q;
            z[1] = kFar;
            continue;
        }
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // q only grows, so k never steps back and the pass stays linear; the kFar after the last
        // parabola ends the search.
        while (z[static_cast<size_t>(k) + 1] < q) {
            ++k;
        }
        const int p = v[static_cast<size_t>(k)];
        d[static_cast<size_t>(q)] = double(q - p) * (q - p) + f[static_cast<size_t>(p)];
    }
}

// Squared distances over a w x h grid to the nearest pixel where `seed` holds.
std::vector<double> DistanceField(const std::vector<unsigned char>& seed, int w, int h) {
    const int n = std::max(w, h);
    std::vector<double> grid(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) {
        grid[i] = seed[i] ? 0.0 : kFar;
    }
    std::vector<double> f(static_cast<size_t>(n)), d(static_cast<size_t>(n)),
        z(static_cast<size_t>(n) + 1);
    std::vector<int> v(static_cast<size_t>(n));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            f[static_cast<size_t>(y)] = grid[static_cast<size_t>(y) * w + x];
        }
        DistanceLine(f, h, d, v, z);
        for (int y = 0; y < h; ++y) {
            grid[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(y)];
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            f[static_cast<size_t>(x)] = grid[static_cast<size_t>(y) * w + x];
        }
        DistanceLine(f, w, d, v, z);
        for (int x = 0; x < w; ++x) {
            grid[static_cast<size_t>(y) * w + x] = d[static_cast<size_t>(x)];
        }
    }
    return grid;
}

// Rounds towards minus infinity, where plain division rounds towards zero: -13 / 2 gives -7 here,
// not -6. Boxes left of the pen or above the baseline have negative edges and would otherwise lose
// padding. `b` must be positive.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A glyph between measuring and packing; all are held at once because the packer needs every size
// first. xoff and yoff lead from the pen on the baseline to the top left corner, in atlas pixels,
// y downwards.
struct Bitmap {
    std::uint32_t codepoint = 0;
    std::vector<unsigned char> pixels;  // distances, width x height, empty without ink
    int width = 0, height = 0, xoff = 0, yoff = 0;
    float advance = 0.0f;  // em units
    bool present = false;
};

// The distances of `glyph` at `scale` (atlas pixels per font unit) into `out`.
void MakeDistances(const stbtt_fontinfo& info, int glyph, float scale, Bitmap& out) {
    const float fine = scale * kSuper;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&info, glyph, fine, fine, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    const int pad = kPadding * kSuper;
    // The padded box is widened to whole atlas pixels, so that each covers exactly kSuper x kSuper
    // fine ones. With x0 = 3 and x1 = 20, ox0 = floor(-9 / 2) = -5 and ox1 = floor(33 / 2) = 16,
    // so w = 42 and the ink starts at left = 13.
    const int ox0 = FloorDiv(x0 - pad, kSuper), oy0 = FloorDiv(y0 - pad, kSuper);
    const int ox1 = FloorDiv(x1 + pad + kSuper - 1, kSuper),
              oy1 = FloorDiv(y1 + pad + kSuper - 1, kSuper);
    const int w = (ox1 - ox0) * kSuper, h = (oy1 - oy0) * kSuper;
    std::vector<unsigned char> cover(static_cast<size_t>(w) * h, 0);
    const int left = x0 - ox0 * kSuper, top = y0 - oy0 * kSuper;
    stbtt_MakeGlyphBitmap(&info, &cover[static_cast<size_t>(top) * w + left], x1 - x0, y1 - y0, w,
                          fine, fine, glyph);
    // The outline runs between the ink's border pixels and the background:
    // one distance transform to the border pixels gives both sides.
    std::vector<unsigned char> inside(cover.size()), border(cover.size(), 0);
    for (size_t i = 0; i < cover.size(); ++i) {
        inside[i] = cover[i] >= 128 ? 1 : 0;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (!inside[i]) {
                continue;
            }
            // The grid's edges are tested first, so the neighbour reads after them stay inside the
            // buffer.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 || !inside[i - 1] ||
                              !inside[i + 1] || !inside[i - static_cast<size_t>(w)] ||
                              !inside[i + static_cast<size_t>(w)];
            border[i] = edge ? 1 : 0;
        }
    }
    const std::vector<double> toBorder = DistanceField(border, w, h);
    out.width = ox1 - ox0;
    out.height = oy1 - oy0;
    out.xoff = ox0;
    out.yoff = oy0;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    const double perPixel = kOnEdge / Font::kDistanceRange;
    for (int oy = 0; oy < out.height; ++oy) {
        for (int ox = 0; ox < out.width; ++ox) {
            double sum = 0.0;
            for (int sy = 0; sy < kSuper; ++sy) {
                for (int sx = 0; sx < kSuper; ++sx) {
                    const size_t i = static_cast<size_t>(oy * kSuper + sy) * w + ox * kSuper + sx;
                    // A border pixel's centre is half a pixel inside the outline.
                    const double d = std::sqrt(toBorder[i]);
                    // A border pixel gives +0.5 and the background pixel beside it 0.5 - 1 = -0.5,
                    // so zero falls midway between them.
                    sum += inside[i] ? d + 0.5 : 0.5 - d;
                }
            }
            // The first division averages the samples, the second turns fine pixels into atlas
            // pixels. Samples of 0.5, 0.5, 1.5 and 1.5 give 1, then 0.5, stored as 128 + 0.5 *
            // 21.33, cut to 138.
            const double distance = sum / (kSuper * kSuper) / kSuper;  // atlas pixels, + inside
            out.pixels[static_cast<size_t>(oy) * out.width + ox] =
                static_cast<unsigned char>(std::clamp(kOnEdge + distance * perPixel, 0.0, 255.0));
        }
    }
}

}  // namespace

// Needs the GL context current if Load() made a texture; a font that was only baked makes no GL
// call here.
Font::~Font() {
    if (atlas_) {
        glDeleteTextures(1, &atlas_);
    }
}

// Measures all glyphs, packs them, then copies them into the atlas. glyphs_, extras_ and pixels_
// are replaced only once packing has succeeded, so a failure leaves them as they were.
bool Font::Bake(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "font " + file.string() + " cannot be read";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // `info` points into `data` instead of copying it, so `data` must outlive every stbtt call
    // below.
    stbtt_fontinfo info;
    if (data.empty() ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        error = "font " + file.string() + " is not a TrueType font";
        return false;
    }
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    ascent_ = ascent * emScale;
    // stb gives the descent as a negative number, so subtracting it adds the depth below the
    // baseline.
    lineHeight_ = (ascent - descent + gap) * emScale;

    std::vector<std::uint32_t> points;
    for (const Range& r : kRanges) {
        for (std::uint32_t cp = r.first; cp <= r.last; ++cp) {
            points.push_back(cp);
        }
    }
    // The extras must come last: the index into extras_ below is counted from the end of the list.
    points.insert(points.end(), kExtras.begin(), kExtras.end());

    const float scale = emScale * kBakedSize;
    std::vector<Bitmap> bitmaps(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        Bitmap& b = bitmaps[i];
        b.codepoint = points[i];
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(points[i]));
        b.present = glyph != 0;
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        b.advance = advance * emScale;
        if (b.present) {
            MakeDistances(info, glyph, scale, b);
        }
    }

    // One pixel between glyphs keeps bilinear sampling of one off the next.
    std::vector<stbrp_rect> rects(bitmaps.size() + 1);
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // The extra pixel is the gap: a 30 x 40 bitmap asks for 31 x 41. Without ink the size is 0
        // and takes no room.
        rects[i].w = bitmaps[i].pixels.empty() ? 0 : bitmaps[i].width + 1;
        rects[i].h = bitmaps[i].pixels.empty() ? 0 : bitmaps[i].height + 1;
    }
    rects.back().id = static_cast<int>(bitmaps.size());
    rects.back().w = rects.back().h = kSolidBlock + 1;
    bool packed = false;
    // The smallest size that fits wins. Each try starts with a fresh packer and overwrites the
    // positions of the last. One node per pixel of width lets the packer work without rounding
    // widths up.
    for (int size : {512, 1024, 2048}) {
        std::vector<stbrp_node> nodes(static_cast<size_t>(size));
        stbrp_context pack;
        stbrp_init_target(&pack, size, size, nodes.data(), size);
        if (stbrp_pack_rects(&pack, rects.data(), static_cast<int>(rects.size()))) {
            atlasSize_ = size;
            packed = true;
            break;
        }
    }
    if (!packed) {
        error = "font " + file.string() + ": the glyphs do not fit the atlas";
        return false;
    }

    const int n = atlasSize_;
    // Zero means far outside the outline, so the gaps between glyphs draw as nothing.
    pixels_.assign(static_cast<size_t>(n) * n, 0);
    auto toGlyph = [&](const Bitmap& b, const stbrp_rect& r) {
        Glyph g;
        g.advance = b.advance;
        g.present = b.present;
        if (!b.pixels.empty()) {
            for (int y = 0; y < b.height; ++y) {
                std::memcpy(&pixels_[static_cast<size_t>(r.y + y) * n + r.x],
                            b.pixels.data() + static_cast<size_t>(y) * b.width,
                            static_cast<size_t>(b.width));
            }
            // Pixels become em units. The box includes the padding, so quads reach past the ink:
            // xoff = -5 and a width of 46 run from -0.125 to 1.025 em.
            g.x0 = b.xoff / kBakedSize;
            g.y0 = b.yoff / kBakedSize;
            g.x1 = (b.xoff + b.width) / kBakedSize;
            g.y1 = (b.yoff + b.height) / kBakedSize;
            // The atlas is uploaded top row first at v = 0.
            g.u0 = static_cast<float>(r.x) / n;
            g.v0 = static_cast<float>(r.y) / n;
            g.u1 = static_cast<float>(r.x + b.width) / n;
            g.v1 = static_cast<float>(r.y + b.height) / n;
        }
        return g;
    };
    glyphs_.assign(kTableEnd, Glyph{});
    extras_.assign(kExtras.size(), Glyph{});
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        // The packer hands the rectangles back in their original order, so rects[i] still belongs
        // to bitmaps[i].
        Glyph g = toGlyph(b, rects[i]);
        if (b.codepoint < kTableEnd) {
            glyphs_[b.codepoint] = g;
        } else {
            // The ranges hold 352 + 96 = 448 code points, so bitmap 448 becomes extras_[0] and 457
            // the last, extras_[9].
            extras_[i - (bitmaps.size() - kExtras.size())] = g;
        }
    }

    const stbrp_rect& solid = rects.back();
    for (int y = solid.y; y < solid.y + kSolidBlock; ++y) {
        std::memset(&pixels_[static_cast<size_t>(y) * n + solid.x], 255, kSolidBlock);
    }
    // The block's centre, four pixels from each side, so bilinear sampling there reads only full
    // pixels.
    solidUv_ = (glm::vec2(solid.x, solid.y) + kSolidBlock / 2.0f) / static_cast<float>(n);
    return true;
}

// Bakes first, so a failure leaves the texture untouched. A second Load() refills the same
// texture, and the name from Atlas() stays valid. The atlas is left bound to GL_TEXTURE_2D.
bool Font::Load(const std::filesystem::path& file, std::string& error) {
    if (!Bake(file, error)) {
        return false;
    }
    if (!atlas_) {
        glGenTextures(1, &atlas_);
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels_.data());
    // Distances are read at one level: averaging them into smaller levels
    // would thin the strokes away, the very thing the distances prevent.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pixels_.clear();
    // clear() alone would keep the memory, up to 4 MB for a 2048 atlas.
    pixels_.shrink_to_fit();
    return true;
}

bool Font::Has(std::uint32_t codepoint) const {
    if (codepoint < kTableEnd) {
        return !glyphs_.empty() && Baked(codepoint) && glyphs_[codepoint].present;
    }
    for (size_t i = 0; i < kExtras.size() && i < extras_.size(); ++i) {
        if (kExtras[i] == codepoint) {
            return extras_[i].present;
        }
    }
    return false;
}

// glyphs_ must not be empty; Advance() and Quad() check that first. The reference holds until the
// next Bake().
const Font::Glyph& Font::Find(std::uint32_t codepoint) const {
    if (codepoint < kTableEnd) {
        if (Baked(codepoint) && glyphs_[codepoint].present) {
            return glyphs_[codepoint];
        }
    } else {
        for (size_t i = 0; i < kExtras.size() && i < extras_.size(); ++i) {
            if (kExtras[i] == codepoint && extras_[i].present) {
                return extras_[i];
            }
        }
    }
    return glyphs_['?'];
}
float Font::Advance(std::uint32_t codepoint, float size) const {
    return glyphs_.empty() ? 0.0f : Find(codepoint).advance * size;
}

bool Font::Quad(std::uint32_t codepoint, float size, float penX, GlyphQuad& out) const {
    // The space is tested by itself because in a font without one Find() would give '?', which has
    // ink.
    if (glyphs_.empty() || codepoint == ' ') {
        return false;
    }
    const Glyph& g = Find(codepoint);
    if (g.x1 <= g.x0) {
        return false;
    }
    out = {
        penX + g.x0 * size, g.y0 * size, penX + g.x1 * size, g.y1 * size, g.u0, g.v0, g.u1, g.v1};
    return true;
}

// `at` must be inside `text`. Each call moves it on by at least one byte, so a loop up to the end
// of the text finishes even on malformed input.
std::uint32_t Font::NextCodepoint(std::string_view text, size_t& at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(at);
    int extra = first < 0x80         ? 0
                : (first >> 5) == 6  ? 1
                : (first >> 4) == 14 ? 2
                : (first >> 3) == 30 ? 3
                                     : -1;
    // A stray continuation byte, or a sequence cut off by the end of the text, costs one byte and
    // reads as '?'.
    if (extra < 0 || at + extra >= text.size() + (extra == 0 ? 1 : 0)) {
        ++at;
        return extra == 0 ? first : '?';
    }
    // The mask keeps the lead byte's own bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. E2
    // 82 AC gives 2, then 0x82, then 0x20AC, the euro sign.
    std::uint32_t cp = extra == 0 ? first : first & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) {
            // Stops at the offending byte, not past it, so it is read afresh: C3 41 gives '?' and
            // then 'A'.
            at += i;
            return '?';
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    at += extra + 1;
    return cp;
}

}  // namespace platform::gfx::detail
