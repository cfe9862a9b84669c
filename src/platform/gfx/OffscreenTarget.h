#pragma once
// A framebuffer object to draw pictures into (colour and depth), read back
// as RGBA pixels, top row first, and written as PNG files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::gfx {

class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    // (Re)makes the target `width` x `height` pixels; false with `error` when
    // GL refuses it.
    bool Resize(int width, int height, std::string& error);
    unsigned Framebuffer() const { return framebuffer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // What was drawn, width * height RGBA pixels, top row first.
    void Read(std::vector<std::uint8_t>& rgba) const;

  private:
    unsigned framebuffer_ = 0;
    unsigned color_ = 0;
    unsigned depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Writes RGBA pixels (top row first) as a PNG file, made atomically; false
// with `error` naming the file when it cannot be written.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace platform::gfx
