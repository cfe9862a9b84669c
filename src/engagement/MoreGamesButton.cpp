#include "engagement/MoreGamesButton.h"

#include "engagement/MoreGames.h"
#include "platform/core/Registry.h"
#include "settings/MoreGamesSettings.h"

using namespace platform;

namespace zentik {

REGISTER_COMPONENT_AS(zentik::MoreGamesButton, "MoreGamesButton",
                      method("OnClick", &MoreGamesButton::OnClick),
                      method("ShowWhenMoreGamesOn", &MoreGamesButton::ShowWhenMoreGamesOn));

void MoreGamesButton::OnStart() {
    if (!MoreGamesSettings::IsMoreGamesOn) {
        Owner().SetActive(false);
    }
    // Scheduled calls keep running while the object is inactive, which is
    // what lets the hidden button show itself.
    ScheduleCall("ShowWhenMoreGamesOn", 1.0f, 2.0f);
}

void MoreGamesButton::ShowWhenMoreGamesOn() {
    if (MoreGamesSettings::IsMoreGamesOn) {
        Owner().SetActive(true);
    }
}

void MoreGamesButton::OnClick() {
    if (auto* moreGames = SceneObject::FindFirstOfType<MoreGames>()) {
        moreGames->ShowMoreGamesPanel();
    }
}

}  // namespace zentik
