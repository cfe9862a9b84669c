/*
 * Makes a sprite that covers a whole texture, or returns null for a null texture.
 */
#include "crosspromotion/Sprite.h"

namespace CrossPromotion {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<platform::Texture> texture) {
    if (!texture) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->width = static_cast<float>(texture->width);
    sprite->height = static_cast<float>(texture->height);
    // Moved last, since the size is read through the same pointer above.
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace CrossPromotion
