#pragma once
// GL textures for the engine's textures, made on first use and dropped once
// the engine's texture is gone. Named assets whose pixels the engine did not
// keep are read from assets/textures/ here; a texture whose pixels cannot be
// had is drawn magenta, with one error in the log naming it (a stand-in for a
// missing file was named once already, when its scene was read).
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gfx/detail/GL.h"

namespace platform {
class SceneObject;
class Texture;
}  // namespace platform

namespace platform::gfx::detail {

class TextureCache {
  public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture for `texture` (white for null); `user` is named in the
    // message about a broken one. `missing` tells whether the magenta
    // stand-in was given.
    GLuint For(const std::shared_ptr<Texture>& texture, const SceneObject& user, bool& missing);
    GLuint White() const { return white_; }
    GLuint Magenta() const { return magenta_; }
    // Drops the textures whose engine texture is gone.
    void Sweep();

  private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GLuint id = 0;  // 0: stands in with magenta
    };
    GLuint white_ = 0;
    GLuint magenta_ = 0;
    std::unordered_map<const Texture*, Entry> entries_;
};

// A GL texture of `width` x `height` RGBA pixels (top row first), linear
// filtering, clamped at the edges.
GLuint MakeTexture(int width, int height, const unsigned char* rgba);

}  // namespace platform::gfx::detail
