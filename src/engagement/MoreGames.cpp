#include "engagement/MoreGames.h"

#include "platform/core/PreferenceStore.h"
#include "settings/Calendar.h"

#include "engagement/detail/VisitCount.h"
#include "frame/CUtils.h"
#include "platform/core/Registry.h"
#include "settings/MoreGamesSettings.h"

namespace zentik {

namespace {

// The day (Calendar) the panel last opened by itself.
constexpr const char* kShownDayKey = "MoreGamesShownDay";

}  // namespace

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
        platform::PreferenceStore::Current().SetInt(kShownDayKey,
                                                    static_cast<int>(Calendar::Today()));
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
    if (every != -1 && CUtils::MoreGamesVisitCounter() % every != 0) {
        return false;
    }
    // By itself at most once a day; the button opens it whenever asked.
    const platform::PreferenceStore& prefs = platform::PreferenceStore::Current();
    return !prefs.HasKey(kShownDayKey) || prefs.GetInt(kShownDayKey, 0) != Calendar::Today();
}

}  // namespace zentik
