#include "menu/EpisodeCalendar.h"

#include <algorithm>
#include <array>

#include "menu/detail/MenuControls.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/Calendar.h"
#include "settings/EpisodeDays.h"

using namespace platform;

REGISTER_SCRIPT(EpisodeCalendar, field("boards", &EpisodeCalendar::boards));

namespace {

// A locked board's image keeps this share of its colour's opacity.
constexpr float kLockedAlpha = 0.45f;
// The points of a locked board's two lines.
constexpr int kLockedFontSize = 11;

}  // namespace

std::string EpisodeCalendar::FromWord(int language) {
    static const std::array<const char*, 8> kFrom = {"from", "dès le",      "desde el", "ab",
                                                     "od",   "a partir de", "с",        "dal"};
    return kFrom[static_cast<size_t>(language >= 0 && language < 8 ? language : 0)];
}

void EpisodeCalendar::OnCreate() {
    // Before any board's script starts, so the panel's controller reads today's count.
    dayCount_ = zentik::EpisodeDays::UpdateDayCount();
}

void EpisodeCalendar::OnEnable() {
    dayCount_ = zentik::EpisodeDays::UpdateDayCount();
    const int language = PreferenceStore::Current().GetInt("Language", 0);
    for (size_t i = static_cast<size_t>(dayCount_); i < boards.size(); ++i) {
        SceneObject* board = boards[i].Get();
        if (!board) {
            continue;
        }
        board->SetActive(true);
        menu::detail::SetControlUsable(*board, false);
        if (auto* image = board->GetComponent<Image>();
            image && image->GetColor().a > kLockedAlpha) {
            Color c = image->GetColor();
            c.a = kLockedAlpha;
            image->SetColor(c);
        }
        if (auto* text = board->GetComponentInChildren<Text>()) {
            const std::string& shown = text->GetText();
            const std::string caption = shown.substr(0, shown.find('\n'));
            const std::string day =
                zentik::Calendar::DateText(zentik::EpisodeDays::UnlockDay(static_cast<int>(i) + 1));
            text->SetText(caption + "\n" + FromWord(language) + " " + day);
            // Two lines in the board's height, the date on one of them.
            text->SetFontSize(std::min(text->FontSize(), kLockedFontSize));
        }
    }
}
