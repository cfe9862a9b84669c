/*
 * Replaces a text component's string, tracing real changes, and registers its fields.
 */
#include "platform/ui/Text.h"

#include "platform/core/Registry.h"
#include "platform/core/Trace.h"

namespace platform {

void Text::SetText(std::string_view text) {
    if (text == text_) {
        return;
    }
    // Builds a new string before the old one is replaced, so `text` may be a view into text_
    // itself.
    text_ = std::string(text);
    // Checked first so that the path and the record are not built when tracing is off.
    if (Trace::Enabled()) {
        Trace::Emit("ui.text", {{"path", Owner().Path()}, {"text", text_}});
    }
}

template <>
struct detail::UIFields<Text> {
    static constexpr auto text = &Text::text_;
    static constexpr auto fontSize = &Text::fontSize_;
    static constexpr auto alignment = &Text::alignment_;
    static constexpr auto wrap = &Text::wrap_;
};

REGISTER_COMPONENT(Text, base<Graphic>(), field("text", detail::UIFields<Text>::text),
                   field("fontSize", detail::UIFields<Text>::fontSize),
                   field("alignment", detail::UIFields<Text>::alignment),
                   field("wrap", detail::UIFields<Text>::wrap));

}  // namespace platform
