#include "engagement/NotificationForSaura.h"

#include "engagement/GameNotification.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "settings/Calendar.h"
#include "settings/EpisodeDays.h"

namespace {

// The announcement comes at this hour (UTC) of the day its episode opens.
constexpr std::int64_t kAnnounceHour = 10;
// The episode an announcement is pending for, so that pauses do not repeat it.
constexpr const char* kAnnouncedKey = "AnnouncedEpisode";

// "New episode in" without its trailing "in": the title of a notification
// that comes when the episode is there.
std::string Title(const std::string& newEpisode) {
    for (const char* tail : {" in", " en", " em", " в"}) {
        const std::string t = tail;
        if (newEpisode.size() > t.size() &&
            newEpisode.compare(newEpisode.size() - t.size(), t.size(), t) == 0) {
            return newEpisode.substr(0, newEpisode.size() - t.size());
        }
    }
    return newEpisode;
}

}  // namespace

REGISTER_SCRIPT(NotificationForSaura);

void NotificationForSaura::OnCreate() {
    Owner().KeepAcrossLoads();
}

// Index = menu language: English, French, Spanish, German, Polish,
// Portuguese, Russian, Italian. The spaces at the ends are part of the texts:
// an announcement joins them around a number.
void NotificationForSaura::OnStart() {
    NewEpisode = {"New episode in", "Nouvel épisode",   "Nuevo episodio en", "Neue Folge in",
                  "Nowy epizod",    "Novo episódio em", "Новый эпизод в",    "Nuovo episodio"};
    Episode = {"Episode ", "Épisode ",  "Episodio ", "Folge ",
               "Epizod ",  "Episódio ", "Эпизод ",   "Episodio "};
    NowAvailable = {" is now avaible!",    " est maintenant disponible!", " Ya está disponible",
                    " ist nun verfügbar!", " jest teraz dostępny!",       " está agora disponivel!",
                    " теперь доступна!",   " adesso è disponibile!"};
}

void NotificationForSaura::OnApplicationPause(bool paused) {
    LanguageID = platform::PreferenceStore::Current().GetInt("Language", 0);
    if (paused) {
        ScheduleNextEpisode();
    }
}

void NotificationForSaura::ScheduleNextEpisode() {
    const int open = zentik::EpisodeDays::UpdateDayCount();
    if (open >= zentik::EpisodeDays::kAll || NewEpisode[0].empty()) {
        return;
    }
    const int next = open + 1;
    platform::PreferenceStore& prefs = platform::PreferenceStore::Current();
    if (prefs.GetInt(kAnnouncedKey, 0) == next) {
        return;
    }
    const std::int64_t due =
        zentik::EpisodeDays::UnlockDay(next) * zentik::Calendar::kSecondsPerDay +
        kAnnounceHour * 3600;
    const std::int64_t in = due - zentik::Calendar::Now();
    if (in <= 0) {
        return;
    }
    const size_t language = static_cast<size_t>(LanguageID >= 0 && LanguageID < 8 ? LanguageID : 0);
    GameNotification::ScheduleNotification(
        static_cast<double>(in), Title(NewEpisode[language]),
        Episode[language] + std::to_string(next) + NowAvailable[language],
        {1.0f, 0.8f, 0.3f, 1.0f});
    prefs.SetInt(kAnnouncedKey, next);
}
