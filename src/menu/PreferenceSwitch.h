#pragma once
// A switch of the settings panel on one preference that holds 1 or 0:
// choosing it (a tap, or the gaze's dwell through the control beside it)
// flips the value, stores it (saving the store at once) and rewrites its label in the menu's
// language, "Comfort vignette: on", "Turning: snap", "Send usage statistics: off". The preferences
// it knows, each with the value it has before anything is stored:
//   "PrefComfortVignette"      1  the VR view narrows while the player is moved
//   "PrefSnapTurn"             1  the stick turns the VR view in 30 degree steps (0: smoothly)
//   "PrefSendUsageStatistics"  1  usage statistics are sent
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Text.h"

class PreferenceSwitch : public platform::Script {
  public:
    // The preference, one of the three above; set in the scene.
    std::string key;
    // The control's label, set in the scene.
    platform::Ref<platform::Text> label;

    // Flips the preference (bound to the control).
    void Switch();
    // The stored value, or the key's default when none is stored.
    bool On() const;
    // The label for `key` at `on` in menu language `language` (0 to 7); ""
    // for a key the switch does not know.
    static std::string Label(const std::string& key, bool on, int language);
    // The value a key has before anything is stored (1 for all three).
    static int Default(const std::string& key);

  protected:
    void OnEnable() override;
    // A language chosen while the panel shows rewrites the label at once.
    void OnUpdate() override;

  private:
    void Refresh();
    int language_ = -1;
    int shown_ = -1;
};
