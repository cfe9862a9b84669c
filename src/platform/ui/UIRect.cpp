/*
 * Clamps sizes set at run time and exposes the rectangle's private fields to scene data.
 */
#include "platform/ui/UIRect.h"

#include "platform/core/Registry.h"

namespace platform {

void UIRect::SetSize(const glm::vec2& size) {
    // Each axis is clamped separately: (-5, 30) becomes (0, 30).
    size_ = glm::max(size, glm::vec2(0.0f));
}

template <>
struct detail::UIFields<UIRect> {
    // Scene data writes this field without passing through SetSize, so the negative sizes that
    // leave margins can arrive this way.
    static constexpr auto size = &UIRect::size_;
    static constexpr auto anchoredPosition = &UIRect::anchoredPosition_;
    static constexpr auto anchorMin = &UIRect::anchorMin_;
    static constexpr auto anchorMax = &UIRect::anchorMax_;
    static constexpr auto pivot = &UIRect::pivot_;
};

REGISTER_COMPONENT(UIRect, field("size", detail::UIFields<UIRect>::size),
                   field("anchoredPosition", detail::UIFields<UIRect>::anchoredPosition),
                   field("anchorMin", detail::UIFields<UIRect>::anchorMin),
                   field("anchorMax", detail::UIFields<UIRect>::anchorMax),
                   field("pivot", detail::UIFields<UIRect>::pivot));

}  // namespace platform
