#include "engagement/MoreGames.h"

#include "engagement/detail/VisitCount.h"
#include "frame/CUtils.h"
#include "platform/core/Registry.h"
#include "settings/MoreGamesSettings.h"

namespace zentik {

REGISTER_COMPONENT_AS(zentik::MoreGames, "MoreGames",
                      field("moreGamesPanel", &MoreGames::moreGamesPanel),
                      method("ShowMoreGamesPanel", &MoreGames::ShowMoreGamesPanel));

void MoreGames::OnEnable() {
    if (MoreGamesSettings::IsMoreGamesOn) {
        CUtils::SetMoreGamesVisitCounter(
            engagement::detail::OneMoreVisit(CUtils::MoreGamesVisitCounter()));
    }
    if (CanShow()) {
        ShowMoreGamesPanel();
    }
}

void MoreGames::ShowMoreGamesPanel() {
    if (MoreGamesSettings::IsMoreGamesOn && moreGamesPanel) {
        moreGamesPanel->Show();
    }
}

bool MoreGames::CanShow() const {
    const int every = MoreGamesSettings::more_games_show_every;
    if (!MoreGamesSettings::IsMoreGamesOn || every == 0) {
        return false;
    }
    // C++ division truncates, so a negative setting counts like its absolute
    // value, and -1 opens the panel on every visit (tested first: the lowest
    // counter modulo -1 overflows).
    return every == -1 || CUtils::MoreGamesVisitCounter() % every == 0;
}

}  // namespace zentik
