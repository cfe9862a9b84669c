/*
 * Registers the canvas's private render mode and sorting order as named fields, reaching them
 * through a UIFields specialization that the class befriends.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Registry.h"

namespace platform {

template <>
struct detail::UIFields<Canvas> {
    static constexpr auto renderMode = &Canvas::renderMode_;
    static constexpr auto sortingOrder = &Canvas::sortingOrder_;
};

using CanvasFields = detail::UIFields<Canvas>;
REGISTER_COMPONENT(Canvas, field("renderMode", CanvasFields::renderMode),
                   field("sortingOrder", CanvasFields::sortingOrder));

}  // namespace platform
