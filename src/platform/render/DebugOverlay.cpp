/*
 * Forwards labels to the render system, creating no state of its own; Shown falls back to a static
 * empty list when no system exists.
 */
#include "platform/render/DebugOverlay.h"

#include "platform/render/detail/RenderSystem.h"

namespace platform {

void DebugOverlay::Label(const ScreenRect& rect, std::string_view text, const LabelStyle& style) {
    RenderSystem::Get().AddLabel(rect, text, style);
}

const std::vector<OverlayLabel>& DebugOverlay::Shown() {
    static const std::vector<OverlayLabel> none;
    RenderSystem* system = RenderSystem::Find();
    return system ? system->ShownLabels() : none;
}

}  // namespace platform
