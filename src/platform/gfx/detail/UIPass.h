#pragma once
// Draws the interface: canvases (screen-space over the view, world-space in
// the scene), their images (filled ones in part), raw images, texts, button
// tints, scroll bars and group opacity, video poster cards, the full-screen
// movie's card and the debug overlay's labels. Boxes come from UILayout, the
// same rules the pointers hit-test with.
//
// A canvas's geometry is made again only when something it shows changed:
// each frame a walk of the canvas's live objects gathers every value the
// geometry is made from (the objects and components met, their enabled and
// active flags, transforms and rectangles, colours and tints, pictures,
// texts, fills, scroll values, group opacity, the screen size) and compares
// them with those of the last making; no component is cast and no glyph laid
// out unless they differ. Every value the drawing below reads must be in that
// gathering (Gather() in UIPass.cpp).
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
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
class CanvasGroup;
class Component;
class Image;
class RawImage;
class ScrollBar;
class Selectable;
class SceneObject;
class Texture;
class UIRect;
class VideoPlayer;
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
    // Forgets the canvases not drawn since the last call (once a frame).
    void EndFrame();
    // How many times a canvas's geometry was made since the pass began.
    int Remakes() const { return remakes_; }

  private:
    // An object of a canvas as last made, with what of it the drawing reads.
    struct Node {
        const SceneObject* object = nullptr;
        std::vector<std::pair<const Component*, const std::type_info*>> components;
        size_t children = 0;
        const Canvas* canvas = nullptr;
        const CanvasGroup* group = nullptr;
        const UIRect* rect = nullptr;
        const Selectable* selectable = nullptr;
        bool active = false;
        struct Drawn {
            const Component* component = nullptr;
            int kind = 0;                        // an image, raw image, text or scroll bar
            const VideoPlayer* video = nullptr;  // near a raw image, for its poster
        };
        std::vector<Drawn> drawn;
    };
    struct CanvasCache {
        std::vector<Node> nodes;
        std::vector<std::uint32_t> inputs;
        std::vector<std::shared_ptr<Texture>> held;  // pictures drawn, so no address is reused
        UIBox box;
        QuadRecording recording;
        bool used = false;
    };
    void Build(const SceneObject& object, CanvasCache& cache);
    bool Gather(const SceneObject& object, const CanvasCache& cache, size_t& node,
                std::vector<std::uint32_t>& out) const;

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
    std::unordered_map<const Canvas*, std::unique_ptr<CanvasCache>> caches_;
    std::vector<std::uint32_t> gathered_;  // kept between frames
    CanvasCache* making_ = nullptr;        // the cache being made, for its pictures
    int remakes_ = 0;
};

}  // namespace platform::gfx::detail
