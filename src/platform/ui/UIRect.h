#pragma once
// The rectangle of an interface element: its size and its position relative
// to its parent's anchor, in canvas units. Headless nothing is laid out; the
// rectangle is what scripts read and resize (a picture fitted to its aspect).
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

  private:
    template <class>
    friend struct detail::UIFields;
    glm::vec2 size_{100.0f, 100.0f};
    glm::vec2 anchoredPosition_{0.0f, 0.0f};
};

}  // namespace platform
