#pragma once
// A line or block of text. Traced as `ui.text` {path, text} on change.
#include <string>
#include <string_view>

#include "platform/ui/Graphic.h"

namespace platform {

class Text : public Graphic {
  public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    // Font size in points.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }

  private:
    template <class>
    friend struct detail::UIFields;
    std::string text_;
    int fontSize_ = 14;
};

}  // namespace platform
