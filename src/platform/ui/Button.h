#pragma once
// A push button: a click (by a pointer, or Click() from code) runs `onClick`
// while the button is active, enabled and usable (Selectable.h). Scene data
// binds actions to `onClick`; code adds, removes or replaces listeners on it
// (a listener replaced while a click runs is first left out at the next click).
#include <functional>

#include "platform/core/SceneEvent.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable, public PointerClickHandler {
  public:
    // What the button does when clicked, in bound order.
    SceneEvent onClick;

    // Removes every code listener of `onClick` and adds `listener` (actions
    // bound in the scene data stay).
    void ReplaceClickListeners(std::function<void()> listener);
    // Clicks the button as a player would; nothing when it is not usable.
    void Click();

    void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace platform
