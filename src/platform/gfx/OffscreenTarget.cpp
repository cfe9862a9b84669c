/*
 * Draws go into a framebuffer made of two renderbuffers, and its pixels can be read back and
 * stored as a PNG. Resize has to succeed before there is anything to draw into or Read; Read
 * yields rows in the order WritePng expects. The OffscreenTarget methods call GL, so its context
 * must be current, in the destructor too once a framebuffer exists. WritePng touches no GL.
 */
#include "platform/gfx/OffscreenTarget.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <algorithm>

#include <cstdio>

#include "platform/gfx/detail/GL.h"

namespace platform::gfx {

OffscreenTarget::~OffscreenTarget() {
    // Resize generates the three names together, so a nonzero framebuffer_ stands for all of them.
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
}

bool OffscreenTarget::Resize(int width, int height, std::string& error) {
    // This early return binds nothing, whereas a real resize leaves the framebuffer bound; callers
    // should bind it themselves before drawing.
    if (width == width_ && height == height_ && framebuffer_) {
        return true;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                " is outside 1.." + std::to_string(maxSize);
        return false;
    }
    // The names are made once and kept; later sizes only replace the storage behind them, so
    // Framebuffer() keeps its value.
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the picture's framebuffer is incomplete";
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void OffscreenTarget::Read(std::vector<std::uint8_t>& rgba) const {
    size_t row = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * height_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows must be packed without gaps to match the buffer. Under an alignment of 8, a 3 pixel row
    // of 12 bytes would take 16 and the read would run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height_; ++y) {
        // GL returns the bottom row first, so rows are mirrored: with height 3, output row 0 comes
        // from row 2 and row 2 from row 0.
        std::copy_n(bottomUp.data() + (height_ - 1 - y) * row, row, rgba.data() + y * row);
    }
}

#ifdef __EMSCRIPTEN__
// The browser page shows its pictures and never writes picture files.
bool WritePng(const std::filesystem::path& file, int, int, const std::vector<std::uint8_t>&,
              std::string& error) {
    error = "cannot write " + file.string() + ": the browser page writes no picture files";
    return false;
}
#else
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error) {
    // The picture is built beside its destination, "a.png" as "a.png.part", and renamed once
    // complete, so a failed encode leaves an earlier picture as it was.
    std::filesystem::path part = file;
    part += ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 at first; an error in a later libpng call jumps back here with a nonzero
    // value, so this one branch cleans up for every encoding step below. The null checks come
    // first because png_jmpbuf needs a valid struct.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        std::filesystem::remove(part);
        error = "cannot encode " + file.string();
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // rgba must hold width * height * 4 bytes. The cast comes first so that the offset is
        // computed in size_t rather than int.
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what stdio still buffers, so a full disk may show only here; the rename
    // waits for its result.
    bool ok = std::fclose(out) == 0;
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(part, file, ec);
    }
    if (!ok || ec) {
        // Passing ec keeps remove from throwing, but overwrites the rename's error.
        std::filesystem::remove(part, ec);
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

#endif

}  // namespace platform::gfx
