#pragma once
// Counts the menu visits made while the remote more-games list is in force,
// and opens the more-games panel by itself on every n-th counted visit (n the
// remote "more_games_show_every"; 0 never). The count is kept in the
// preference "MoreGamesVisitCounter". By itself the panel opens at most once
// a day (the preference "MoreGamesShownDay"); the button opens it any time.
#include "engagement/MoreGamesPanel.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace zentik {

class MoreGames : public platform::Script {
  public:
    // The panel to open; set in the scene.
    platform::Ref<MoreGamesPanel> moreGamesPanel;

    // Opens the panel when the list is in force and the panel is set.
    void ShowMoreGamesPanel();
    // Whether this visit opens the panel by itself.
    bool CanShow() const;

    void OnEnable() override;
};

}  // namespace zentik
