/*
 * Changes an image's picture and fill share, and lists its fields for the component registry. Each
 * setter returns early when nothing would change, and otherwise stores the new value before
 * tracing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

void Image::SetPicture(std::shared_ptr<Texture> picture) {
    if (picture == picture_) {
        return;
    }
    picture_ = std::move(picture);
    detail::TracePicture(*this, picture_.get());
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so 1.5 on a full image becomes 1 and counts as no change.
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == fillAmount_) {
        return;
    }
    fillAmount_ = amount;
    detail::TraceUI("ui.fill", *this, fillAmount_);
}

// The registration below stands outside the class, so it reaches the private members through this
// befriended struct.
template <>
struct detail::UIFields<Image> {
    static constexpr auto picture = &Image::picture_;
    static constexpr auto fillAmount = &Image::fillAmount_;
    static constexpr auto type = &Image::type_;
    static constexpr auto fillMethod = &Image::fillMethod_;
    static constexpr auto fillOrigin = &Image::fillOrigin_;
};

REGISTER_COMPONENT(Image, base<Graphic>(), field("picture", detail::UIFields<Image>::picture),
                   field("fillAmount", detail::UIFields<Image>::fillAmount),
                   field("imageType", detail::UIFields<Image>::type),
                   field("fillMethod", detail::UIFields<Image>::fillMethod),
                   field("fillOrigin", detail::UIFields<Image>::fillOrigin));

}  // namespace platform
