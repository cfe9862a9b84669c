/*
 * Turns engine textures into GL textures on first use and hands back the same one while the
 * engine's texture lives. For looks an entry up by address, builds it from pixels in memory or a
 * file when there is none, and falls back to magenta; Sweep deletes those whose owner has gone.
 * The cache owns its GL names, so a context must be current from construction to destruction.
 */
#include "platform/gfx/detail/TextureCache.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneObject.h"
#include "platform/io/Picture.h"
#include "platform/render/Texture.h"

namespace platform::gfx::detail {

GLuint MakeTexture(int width, int height, const unsigned char* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is the bottom one; texture coordinates in the meshes
    // and quads run with v upwards, so the top row goes last.
    std::vector<unsigned char> flipped(static_cast<size_t>(width) * height * 4);
    // Rows are copied in reverse: with a height of 3, row 0 takes source row 2 and row 2 takes
    // source row 0.
    for (int row = 0; row < height; ++row) {
        std::copy_n(rgba + static_cast<size_t>(height - 1 - row) * width * 4,
                    static_cast<size_t>(width) * 4,
                    flipped.data() + static_cast<size_t>(row) * width * 4);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

TextureCache::TextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    const unsigned char magenta[4] = {255, 0, 255, 255};
    white_ = MakeTexture(1, 1, white);
    magenta_ = MakeTexture(1, 1, magenta);
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_) {
        if (entry.id) {
            glDeleteTextures(1, &entry.id);
        }
    }
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &magenta_);
}

GLuint TextureCache::For(const std::shared_ptr<Texture>& texture, const SceneObject& user,
                         bool& missing) {
    missing = false;
    if (!texture) {
        return white_;
    }
    auto it = entries_.find(texture.get());
    // The key is a bare address, which a new texture may reuse after the old one has died. The
    // weak pointer tells them apart, so a stale picture is not served for the newcomer.
    if (it != entries_.end() && !it->second.source.expired()) {
        missing = it->second.id == 0;
        return missing ? magenta_ : it->second.id;
    }
    Entry entry;
    entry.source = texture;
    if (!texture->missing.empty()) {
        // The scene's load already said which file is missing.
    } else if (texture->HasPixels() && texture->width > 0 && texture->height > 0) {
        entry.id = MakeTexture(texture->width, texture->height, texture->rgba.data());
    } else if (!texture->name.empty()) {
        std::filesystem::path file =
            Paths::Assets() /
            (texture->file.empty() ? "textures/" + texture->name + ".png" : texture->file);
        std::string error;
        if (auto picture = io::Picture::Load(file, &error)) {
            entry.id = MakeTexture(picture->width, picture->height, picture->rgba.data());
        } else {
            Log::Error(user.Path() + ": texture \"" + texture->name + "\" (" + file.string() +
                       ") cannot be drawn: " + error + "; shown magenta");
        }
    }
    // An expired entry under this address still owns its GL texture, which must be deleted before
    // the entry is overwritten.
    if (it != entries_.end()) {
        if (it->second.id) {
            glDeleteTextures(1, &it->second.id);
        }
        it->second = entry;
    } else {
        entries_.emplace(texture.get(), entry);
    }
    // A failure is stored too, as id 0. Later calls then return magenta without reading the file
    // or logging again while the engine's texture lives.
    missing = entry.id == 0;
    return missing ? magenta_ : entry.id;
}

void TextureCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.source.expired()) {
            if (it->second.id) {
                glDeleteTextures(1, &it->second.id);
            }
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::gfx::detail
