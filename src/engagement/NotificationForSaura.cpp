#include "engagement/NotificationForSaura.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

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

void NotificationForSaura::OnApplicationPause(bool /*paused*/) {
    LanguageID = platform::PreferenceStore::Current().GetInt("Language", 0);
}
