#pragma once
// A field the player types into. Headless the typing comes from code
// (SetText); `textComponent` shows what was typed and `placeholder` is
// enabled exactly while nothing is. Traced as `ui.value` {path, value}.
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

class TextInput : public Selectable {
  public:
    // Run after each change of the text; listeners read GetText().
    SceneEvent onValueChanged;
    // Run when the player finishes editing (EndEdit()).
    SceneEvent onEndEdit;

    const std::string& GetText() const { return text_; }
    // Keeps at most CharacterLimit() characters (0: no limit); notifies on
    // change.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    // The player leaves the field.
    void EndEdit();
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);

  protected:
    void OnEnable() override;

  private:
    template <class>
    friend struct detail::UIFields;
    std::string Fit(std::string_view text) const;
    void Apply(std::string_view text, bool notify);
    void Show();
    std::string text_;
    int characterLimit_ = 0;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
};

}  // namespace platform
