#include "platform/ui/UIRect.h"

#include "platform/core/Registry.h"

namespace platform {

void UIRect::SetSize(const glm::vec2& size) {
    size_ = glm::max(size, glm::vec2(0.0f));
}

template <>
struct detail::UIFields<UIRect> {
    static constexpr auto size = &UIRect::size_;
    static constexpr auto anchoredPosition = &UIRect::anchoredPosition_;
};

REGISTER_COMPONENT(UIRect, field("size", detail::UIFields<UIRect>::size),
                   field("anchoredPosition", detail::UIFields<UIRect>::anchoredPosition));

}  // namespace platform
