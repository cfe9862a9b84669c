#pragma once
// The base of the controls a player can use (buttons, sliders, scroll bars,
// toggles, drop-downs, text inputs). A control is usable when its own
// `interactable` flag is on and no enabled canvas group above it says
// otherwise; a control that is not usable still takes the pointer's
// notifications (nothing behind it gets them) but does nothing with them.
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/ui/detail/UIFields.h"

namespace platform {

class Selectable : public Component {
  public:
    // The control's own flag. Traced as `ui.interactable` {path, value} on change.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Own flag and canvas groups together: whether the player can use it now.
    bool IsInteractable() const;

    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.78f, 0.9f, 1.0f, 1.0f};
    Color pressedColor{0.62f, 0.66f, 0.72f, 1.0f};
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.55f};

  private:
    template <class>
    friend struct detail::UIFields;
    bool interactable_ = true;
};

}  // namespace platform
