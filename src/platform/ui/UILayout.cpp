/*
 * Computes boxes by climbing from an object to its nearest canvas, then applying each child's
 * anchors, size, position and scale on the way back down. Nothing is cached, so each call reads
 * the current transforms and rectangles. Results stay in canvas units until CanvasToWorld or
 * CanvasToScreen converts them.
 */
#include "platform/ui/UILayout.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace platform {

// A screen 1440 pixels high gives 2; a height of zero or less gives 1, which keeps CanvasBox from
// dividing by zero.
float UILayout::ScreenScale(const glm::vec2& screen) {
    return screen.y > 0.0f ? screen.y / kReferenceHeight : 1.0f;
}

UIBox UILayout::CanvasBox(const Canvas& canvas, const glm::vec2& screen) {
    if (canvas.RenderMode() != CanvasRenderMode::WorldSpace) {
        return {{0.0f, 0.0f}, screen / ScreenScale(screen)};
    }
    glm::vec2 size(100.0f);
    if (auto* rect = canvas.Owner().GetComponent<UIRect>()) {
        size = rect->Size();
    }
    return {-size * 0.5f, size * 0.5f};
}

UIBox UILayout::ChildBox(const UIBox& parent, const SceneObject& child) {
    glm::vec2 anchorMin(0.0f);
    glm::vec2 anchorMax(1.0f);
    glm::vec2 pivot(0.5f);
    glm::vec2 size(0.0f);
    glm::vec2 position(0.0f);
    if (auto* rect = child.GetComponent<UIRect>()) {
        anchorMin = rect->AnchorMin();
        anchorMax = rect->AnchorMax();
        pivot = rect->Pivot();
        size = rect->Size();
        position = rect->AnchoredPosition();
    }
    glm::vec2 parentSize = parent.Size();
    glm::vec2 low = parent.min + parentSize * anchorMin;
    glm::vec2 high = parent.min + parentSize * anchorMax;
    // Anchors 0 and 1 in a parent 200 wide with a size of -20 give an extent of 180.
    glm::vec2 extent = high - low + size;
    // Along an axis whose anchors meet, the size is the element's own.
    if (anchorMin.x == anchorMax.x) {
        extent.x = size.x;
    }
    if (anchorMin.y == anchorMax.y) {
        extent.y = size.y;
    }
    glm::vec2 local(child.LocalPosition().x, child.LocalPosition().y);
    glm::vec2 at = low + (high - low) * pivot + position + local;
    glm::vec2 scale(child.LocalScale().x, child.LocalScale().y);
    glm::vec2 shown = extent * scale;
    UIBox box;
    // Scales about the pivot: extent 100, scale 2 and pivot 0.5 reach 100 units to either side of
    // `at`.
    box.min = at - shown * pivot;
    box.max = box.min + shown;
    // A negative scale turns the box over; swapping the edges restores the min <= max order that
    // UIBox::Contains relies on.
    if (box.max.x < box.min.x) {
        std::swap(box.max.x, box.min.x);
    }
    if (box.max.y < box.min.y) {
        std::swap(box.max.y, box.min.y);
    }
    return box;
}

const Canvas* UILayout::BoxOf(const SceneObject& object, const glm::vec2& screen, UIBox& out) {
    if (auto* canvas = object.GetComponent<Canvas>()) {
        out = CanvasBox(*canvas, screen);
        return canvas;
    }
    const SceneObject* parent = object.Parent();
    if (!parent) {
        return nullptr;
    }
    // The parent's box goes into a local, so `out` is written only once a canvas has been found.
    UIBox parentBox;
    const Canvas* canvas = BoxOf(*parent, screen, parentBox);
    if (!canvas) {
        return nullptr;
    }
    out = ChildBox(parentBox, object);
    return canvas;
}

glm::vec3 UILayout::CanvasToWorld(const Canvas& canvas, const glm::vec2& point) {
    return glm::vec3(canvas.Owner().LocalToWorld() * glm::vec4(point.x, point.y, 0.0f, 1.0f));
}

glm::vec2 UILayout::CanvasToScreen(const glm::vec2& point, const glm::vec2& screen) {
    float scale = ScreenScale(screen);
    // Flips y: on a screen 1440 high, canvas y 720 lands on pixel row 0 and y 0 on 1440.
    return {point.x * scale, screen.y - point.y * scale};
}

}  // namespace platform
