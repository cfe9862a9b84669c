#pragma once
// Keeps the button on its object unusable for a few seconds after its panel
// is shown, while a counter shows the seconds left and a bar empties; then
// the button becomes usable and the countdown widgets disappear. Each
// showing counts down afresh from the full time.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class UnlockButtonOnTime : public platform::Script {
  public:
    // Seconds the button stays unusable.
    float UnlockTime = 5.0f;
    // Shows the seconds left.
    platform::Ref<platform::Text> counter;
    // Shows the share of the time left.
    platform::Ref<platform::Image> loadingBar;

    // Counts whole seconds until UnlockTime, then frees the button.
    platform::Routine Countdown();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetWidgetsActive(bool active);
};
