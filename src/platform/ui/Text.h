#pragma once
// A line or block of text, UTF-8. Traced as `ui.text` {path, text} on change.
// Drawn in its rectangle at its alignment (middle centre unless set), broken
// into lines at spaces when `wrap` is on (the default) and at line breaks.
#include <string>
#include <string_view>

#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    // Font size in points.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { wrap_ = wrap; }

  private:
    template <class>
    friend struct detail::UIFields;
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = true;
};

}  // namespace platform

DP_ENUM_NAMES(platform::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
              MiddleRight, LowerLeft, LowerCenter, LowerRight)
