#pragma once
// Draws the interface: canvases (screen-space over the view, world-space in
// the scene), their images (filled ones in part), raw images, texts, button
// tints, scroll bars and group opacity, video poster cards, the full-screen
// movie's card and the debug overlay's labels. Boxes come from UILayout, the
// same rules the pointers hit-test with.
#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/gfx/detail/Font.h"
#include "platform/gfx/detail/QuadBatch.h"
#include "platform/gfx/detail/TextureCache.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"

namespace platform {
class Canvas;
class SceneObject;
}  // namespace platform

namespace platform::gfx::detail {

class UIPass {
  public:
    UIPass(QuadBatch& batch, TextureCache& textures, const Font* font)
        : batch_(batch), textures_(textures), font_(font) {}

    // Draws `canvas` (a screen-space one over a `screen`-pixel view, a
    // world-space one with `viewProjection`).
    void DrawCanvas(const Canvas& canvas, const glm::vec2& screen, const glm::mat4& viewProjection);
    // Draws the debug overlay's labels and the movie card over a
    // `screen`-pixel view.
    void DrawScreenExtras(const glm::vec2& screen);
    // Draws `text` in `box` (y up) at `size` units.
    void DrawText(std::string_view text, const UIBox& box, float size, TextAnchor alignment,
                  bool wrap, const glm::vec4& color);

  private:
    void DrawObject(const SceneObject& object, const UIBox& box, float alpha);
    void DrawRect(GLuint texture, const UIBox& box, glm::vec2 uvMin, glm::vec2 uvMax,
                  const glm::vec4& color);
    void DrawFilled(GLuint texture, const UIBox& box, int method, int origin, float amount,
                    const glm::vec4& color);
    void DrawPoster(const UIBox& box, std::string_view name, float alpha);

    QuadBatch& batch_;
    TextureCache& textures_;
    const Font* font_;
    std::vector<std::pair<size_t, size_t>> lines_;  // kept between frames
};

}  // namespace platform::gfx::detail
