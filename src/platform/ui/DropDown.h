#pragma once
// A choice among named options, shown in `captionText`. Headless there is
// no list to open: the choice is made with SetValue (a click on the control
// opens nothing). Traced as `ui.value` {path, value: the option's index}.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {

class DropDown : public Selectable {
  public:
    // Run after each change; listeners read Value().
    SceneEvent onValueChanged;

    // The index of the chosen option (0 when there are none).
    int Value() const { return value_; }
    // Clamps to the options; notifies on change.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    const std::vector<std::string>& Options() const { return options_; }
    // Replaces the options; the choice is clamped into them.
    void SetOptions(std::vector<std::string> options);
    Text* CaptionText() const { return captionText_.Get(); }
    void SetCaptionText(Text* text);

  protected:
    void OnEnable() override;

  private:
    template <class>
    friend struct detail::UIFields;
    int Fit(int index) const;
    void Apply(int index, bool notify);
    void ShowCaption();
    std::vector<std::string> options_;
    int value_ = 0;
    Ref<Text> captionText_;
};

}  // namespace platform
