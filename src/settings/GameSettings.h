#pragma once
// The game's remote order of the ride buttons in the menu and the park.
#include <string>
#include <vector>

#include "settings/RemoteSettingsBase.h"

namespace zentik {

class GameSettings : public RemoteSettingsBase {
  public:
    // Remote "coasters_order", split at ';'; the 19 rides in build order
    // until the first application.
    static std::vector<std::string> coasters_order;

    // Joins coasters_order for display in the editor.
    char separator = ';';
    // coasters_order joined by `separator`; filled by FillEditorValues only.
    std::string pref_coasters_order;

    void OnCreate() override;
    void Setup() override;
    // The editor's reset step (never run by the game): fills pref_coasters_order.
    void FillEditorValues();

    // The order declared as the default, as one text.
    static const char* const kDefaultOrder;
};

}  // namespace zentik
