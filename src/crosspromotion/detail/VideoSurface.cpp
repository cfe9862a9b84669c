/*
 * Looks a video surface up by name and makes one when none is found.
 */
#include "crosspromotion/detail/VideoSurface.h"

#include <string>

namespace CrossPromotion::detail {

std::shared_ptr<platform::Texture> VideoSurface(std::string_view name) {
    std::string error;
    if (auto found = platform::Texture::Find(name, &error)) {
        return found;
    }
    auto made = platform::Texture::CreateRenderTarget(512, 512, std::string(name));
    // Without this the next call for the name would make another 512 by 512 target.
    platform::Texture::Register(made);
    return made;
}

}  // namespace CrossPromotion::detail
