#pragma once
// The immediate-mode debug overlay: scripts draw labels in their
// OnDebugOverlay pass, every frame anew, while the overlay is shown (a
// window draws it, or the trace listens); otherwise no pass runs. The labels of the last finished
// pass are kept as state (for a window to draw); the trace shows their texts as overlay.text
// whenever they differ from the pass before.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/render/ScreenRect.h"

namespace platform {

struct LabelStyle {
    Color color;       // text colour (white)
    int fontSize = 0;  // pixels; 0 takes the overlay's default size
    friend bool operator==(const LabelStyle&, const LabelStyle&) = default;
};

struct OverlayLabel {
    ScreenRect rect;
    std::string text;
    LabelStyle style;
};

class DebugOverlay {
  public:
    // Draws `text` in `rect` in this frame's pass (call from OnDebugOverlay).
    static void Label(const ScreenRect& rect, std::string_view text, const LabelStyle& style = {});
    // The labels of the last finished pass, in drawing order; valid until the
    // next pass ends.
    static const std::vector<OverlayLabel>& Shown();
};

}  // namespace platform
