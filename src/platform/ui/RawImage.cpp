/*
 * Swaps the shown texture, tracing real changes, and registers it as a field.
 */
#include "platform/ui/RawImage.h"

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    // Compares pointers, not contents: a second texture object with the same pixels still counts
    // as a change.
    if (texture == texture_) {
        return;
    }
    texture_ = std::move(texture);
    detail::TracePicture(*this, texture_.get());
}

template <>
struct detail::UIFields<RawImage> {
    static constexpr auto texture = &RawImage::texture_;
};

REGISTER_COMPONENT(RawImage, base<Graphic>(),
                   field("texture", detail::UIFields<RawImage>::texture));

}  // namespace platform
