#pragma once
// The more-games panel: one button per game of the maker. Each time the panel
// is shown while the remote more-games list is in force, the buttons named in
// the list are set up from it: hidden when the list disables them, the own
// game moved last, and a click opens the game's store page. Buttons the list
// does not name keep what the scene gave them; set-up never shows a button.
// While the panel shows, the back key closes it.
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"
#include "settings/Params.h"

namespace zentik {

class MoreGamesPanel : public platform::Script {
  public:
    // The buttons' objects, each with a Button; set in the scene.
    std::vector<platform::Ref<platform::SceneObject>> games;

    // Activates / deactivates the panel's own object.
    void Show();
    void Hide();
    // The first entry of the remote list whose objName is `name`; null when
    // there is none. Valid until the list is read anew.
    static const Params* GetGame(std::string_view name);

    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::BackKeyHandle back_;
    void SetUpButton(platform::SceneObject& object, const Params& entry);
};

}  // namespace zentik
