#pragma once
// A colour with red, green, blue and opacity from 0 to 1.
namespace platform {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace platform
