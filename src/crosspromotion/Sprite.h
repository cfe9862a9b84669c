#pragma once
// A 2D image over a texture: the region shown, its pivot and its scale.
#include <memory>

#include "platform/render/Texture.h"

namespace CrossPromotion {

struct Sprite {
    std::shared_ptr<platform::Texture> texture;
    // The region of the texture, pixels.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // 0 to 1 of the region; (0.5, 0.5) is its centre.
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    float pixelsPerUnit = 100.0f;

    // The whole of `texture`, pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<platform::Texture> texture);
};

}  // namespace CrossPromotion
