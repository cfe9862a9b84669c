/*
 * Holds the text of an input field, cut to its character limit, and mirrors it into a text
 * component and a placeholder. Both text setters and the limit go through Apply, which fits,
 * stores, shows, traces and then notifies if asked. Enabling fits and shows the text without
 * notifying.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/ui/detail/UITrace.h"

namespace platform {

std::string TextInput::Fit(std::string_view text) const {
    if (characterLimit_ <= 0) {
        return std::string(text);
    }
    // Counts characters, not bytes: a limit never cuts a UTF-8 sequence.
    size_t end = 0;
    int count = 0;
    while (end < text.size() && count < characterLimit_) {
        ++end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. With a limit of 2, "aéb" ends
        // after 3 bytes, one for "a" and two for "é".
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
        ++count;
    }
    return std::string(text.substr(0, end));
}

void TextInput::Apply(std::string_view text, bool notify) {
    std::string fitted = Fit(text);
    // Compares the fitted text: with a limit of 3, "abcd" over "abc" changes nothing and notifies
    // nobody.
    if (fitted == text_) {
        return;
    }
    text_ = std::move(fitted);
    Show();
    detail::TraceUI("ui.value", *this, text_);
    if (notify) {
        // Comes last, so a handler finds the new text already stored and shown.
        onValueChanged.Invoke();
    }
}

void TextInput::SetText(std::string_view text) {
    Apply(text, true);
}

void TextInput::SetTextWithoutNotify(std::string_view text) {
    Apply(text, false);
}

void TextInput::EndEdit() {
    onEndEdit.Invoke();
}

void TextInput::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    // Passing text_ itself works because Apply fits it into a separate string before assigning.
    Apply(text_, true);
}

void TextInput::Show() {
    if (Text* t = textComponent_.Get()) {
        t->SetText(text_);
    }
    if (Graphic* p = placeholder_.Get()) {
        // The placeholder shows only while there is no text.
        p->SetEnabled(text_.empty());
    }
}

void TextInput::OnEnable() {
    // The registered fields bypass Apply, so the text may still exceed the limit here.
    text_ = Fit(text_);
    Show();
}

template <>
struct detail::UIFields<TextInput> {
    static constexpr auto text = &TextInput::text_;
    static constexpr auto characterLimit = &TextInput::characterLimit_;
    static constexpr auto textComponent = &TextInput::textComponent_;
    static constexpr auto placeholder = &TextInput::placeholder_;
};

using TextInputFields = detail::UIFields<TextInput>;
REGISTER_COMPONENT(TextInput, base<Selectable>(), field("text", TextInputFields::text),
                   field("characterLimit", TextInputFields::characterLimit),
                   field("textComponent", TextInputFields::textComponent),
                   field("placeholder", TextInputFields::placeholder),
                   field("onValueChanged", &TextInput::onValueChanged),
                   field("onEndEdit", &TextInput::onEndEdit));

}  // namespace platform
