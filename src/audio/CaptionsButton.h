#pragma once
// The settings control that turns captions on and off. Its label reads
// "Captions: on" or "Captions: off" in the menu's language.
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Text.h"

class CaptionsButton : public platform::Script {
  public:
    // The control's label, set in the scene.
    platform::Ref<platform::Text> label;

    // Turns captions on when they are off and off when on (bound to the control).
    void Switch();
    // Writes the label for the current setting and language.
    void Refresh();

  protected:
    void OnEnable() override;
    // A language chosen while the panel shows rewrites the label at once.
    void OnUpdate() override;

  private:
    int language_ = -1;
    int on_ = -1;
};
