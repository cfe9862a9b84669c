#pragma once
// The surfaces the promotion's videos draw into ("CP/Video", "CP/FullVideo"):
// the game's texture of that name when it ships one, else a render target of
// that name made once and registered, so every view finds the same surface.
#include <memory>
#include <string_view>

#include "platform/render/Texture.h"

namespace CrossPromotion::detail {

std::shared_ptr<platform::Texture> VideoSurface(std::string_view name);

}  // namespace CrossPromotion::detail
