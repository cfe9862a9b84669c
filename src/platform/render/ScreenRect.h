#pragma once
// A rectangle on the screen in pixels, origin at the top left, y downwards.
namespace platform {

struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace platform
