#pragma once
// Where interface elements lie. Every element has a box in the canvas units
// of its canvas:
//  - a screen-space canvas spans the whole screen, origin at the bottom left,
//    y up, one unit = ScreenScale() pixels (the interface is authored for a
//    screen 720 units high and scales with the screen's height);
//  - a world-space canvas is centred on its object, as large as its own
//    UIRect's size (100 x 100 without one), in the object's local units: the
//    object's transform places, turns and scales it in the world.
// A child's box comes from its UIRect (see UIRect.h) inside its parent's box,
// moved by its transform's local x and y and scaled by its local scale about
// its pivot; a child without a UIRect fills its parent's box (moved and
// scaled the same way). The drawing and the pointers' hit tests share these
// rules, so what a tap hits is what the player sees there.
#include <glm/glm.hpp>

namespace platform {

class Canvas;
class SceneObject;

struct UIBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(const glm::vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class UILayout {
  public:
    static constexpr float kReferenceHeight = 720.0f;

    // Pixels per canvas unit of a screen-space canvas on a `screen`-pixel screen.
    static float ScreenScale(const glm::vec2& screen);
    // The box of `canvas`'s own object.
    static UIBox CanvasBox(const Canvas& canvas, const glm::vec2& screen);
    // The box of `child` given its parent's box.
    static UIBox ChildBox(const UIBox& parent, const SceneObject& child);
    // The box of `object` in its nearest canvas above (or on) it, which is
    // returned; null (and `out` untouched) when it lies in no canvas.
    static const Canvas* BoxOf(const SceneObject& object, const glm::vec2& screen, UIBox& out);
    // A canvas point in world space (world-space canvases).
    static glm::vec3 CanvasToWorld(const Canvas& canvas, const glm::vec2& point);
    // A canvas point in screen pixels, origin top left (screen-space canvases).
    static glm::vec2 CanvasToScreen(const glm::vec2& point, const glm::vec2& screen);
};

}  // namespace platform
