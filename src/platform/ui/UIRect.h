#pragma once
// The rectangle of an interface element in canvas units: anchors (fractions of
// the parent's rectangle), a pivot (a fraction of its own), a size and a
// position of the pivot relative to the anchors. When the two anchors differ
// along an axis the element stretches between them and `size` is added to
// the stretched length (negative values leave margins). UILayout.h turns this
// into rectangles; headless only scripts read and resize it.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/detail/UIFields.h"

namespace platform {

class UIRect : public Component {
  public:
    float Width() const { return size_.x; }
    float Height() const { return size_.y; }
    const glm::vec2& Size() const { return size_; }
    // Width and height in canvas units (negative values become 0).
    void SetSize(const glm::vec2& size);
    void SetWidth(float width) { SetSize({width, size_.y}); }
    void SetHeight(float height) { SetSize({size_.x, height}); }
    const glm::vec2& AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const glm::vec2& position) { anchoredPosition_ = position; }
    // Fractions of the parent's rectangle, (0.5, 0.5) for both unless set.
    const glm::vec2& AnchorMin() const { return anchorMin_; }
    const glm::vec2& AnchorMax() const { return anchorMax_; }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    // The point of the rectangle that its position places, (0.5, 0.5) unless set.
    const glm::vec2& Pivot() const { return pivot_; }
    void SetPivot(const glm::vec2& pivot) { pivot_ = pivot; }

  private:
    template <class>
    friend struct detail::UIFields;
    glm::vec2 size_{100.0f, 100.0f};
    glm::vec2 anchoredPosition_{0.0f, 0.0f};
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
};

}  // namespace platform
