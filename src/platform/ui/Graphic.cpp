/*
 * Stores a colour and traces hue and opacity apart: going from alpha 1 to 0.5 with the same hue
 * traces only ui.alpha, and an equal colour traces nothing.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

void Graphic::SetColor(const Color& color) {
    // Copied first, since the comparisons run after color_ is overwritten.
    Color old = color_;
    color_ = color;
    if (old.r != color.r || old.g != color.g || old.b != color.b) {
        detail::TraceUI("ui.color", *this, std::vector<float>{color.r, color.g, color.b, color.a});
    }
    if (old.a != color.a) {
        detail::TraceUI("ui.alpha", *this, color.a);
    }
}

template <>
struct detail::UIFields<Graphic> {
    static constexpr auto color = &Graphic::color_;
};

REGISTER_COMPONENT(Graphic, field("color", detail::UIFields<Graphic>::color));

}  // namespace platform
