/*
 * Looks a preference key up in a fixed table of names and state words in eight languages, and
 * shows or flips the stored value through it. Refresh writes the label and remembers the language
 * and state it wrote; OnUpdate compares those two with the store and refreshes only on a
 * difference. Switch writes and saves the store, then refreshes straight away. A key that is not
 * in the table is logged on enable and leaves store and label untouched.
 */
#include "menu/PreferenceSwitch.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(PreferenceSwitch, field("key", &PreferenceSwitch::key),
                field("label", &PreferenceSwitch::label),
                method("Switch", &PreferenceSwitch::Switch));

namespace {

using Words = std::array<const char*, 8>;

// By menu language: English, French, Spanish, German, Polish, Portuguese,
// Russian, Italian.
struct Entry {
    const char* key;
    // Each of the three lists is indexed by the menu's language number, so all must keep the same
    // order. A list with fewer than eight words still compiles but ends in null pointers.
    Words name;
    Words on;
    Words off;
};

constexpr Words kOn = {"on", "oui", "sí", "an", "wł.", "sim", "вкл.", "sì"};
constexpr Words kOff = {"off", "non", "no", "aus", "wył.", "não", "выкл.", "no"};

const std::array<Entry, 3> kEntries = {{
    {"PrefComfortVignette",
     {"Comfort vignette", "Vignette de confort", "Viñeta de confort", "Komfort-Vignette",
      "Winieta komfortu", "Vinheta de conforto", "Комфортная виньетка", "Vignettatura comfort"},
     kOn,
     kOff},
    {"PrefSnapTurn",
     {"Turning", "Rotation", "Giro", "Drehen", "Obrót", "Rotação", "Поворот", "Rotazione"},
     {"snap", "par crans", "por pasos", "in Stufen", "skokowy", "por passos", "рывками",
      "a scatti"},
     {"smooth", "fluide", "suave", "fließend", "płynny", "suave", "плавно", "fluida"}},
    {"PrefSendUsageStatistics",
     {"Send usage statistics", "Envoyer les statistiques d'utilisation",
      "Enviar estadísticas de uso", "Nutzungsstatistiken senden", "Wysyłaj statystyki użycia",
      "Enviar estatísticas de uso", "Отправлять статистику использования",
      "Invia statistiche di utilizzo"},
     kOn,
     kOff},
}};

const Entry* Find(const std::string& key) {
    for (const Entry& e : kEntries) {
        if (key == e.key) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

int PreferenceSwitch::Default(const std::string& key) {
    return Find(key) ? 1 : 0;
}

std::string PreferenceSwitch::Label(const std::string& key, bool on, int language) {
    const Entry* e = Find(key);
    if (!e) {
        return {};
    }
    // A language outside 0 to 7 falls back to English, so a bad stored number cannot index past
    // the lists. With "PrefSnapTurn", off and language 3 the label is "Drehen: fließend".
    const size_t i = static_cast<size_t>(language >= 0 && language < 8 ? language : 0);
    return std::string(e->name[i]) + ": " + (on ? e->on[i] : e->off[i]);
}

bool PreferenceSwitch::On() const {
    // Any value but 0 counts as on: a stored 2 reads as on, and the next Switch writes 0.
    return PreferenceStore::Current().GetInt(key, Default(key)) != 0;
}

void PreferenceSwitch::OnEnable() {
    if (!Find(key)) {
        Log::Error("PreferenceSwitch " + Owner().Path() + ": \"" + key +
                   "\" is not a preference it switches (PrefComfortVignette, PrefSnapTurn, "
                   "PrefSendUsageStatistics)");
    }
    Refresh();
}

void PreferenceSwitch::OnUpdate() {
    if (PreferenceStore::Current().GetInt("Language", 0) != language_ || (On() ? 1 : 0) != shown_) {
        Refresh();
    }
}

void PreferenceSwitch::Switch() {
    if (!Find(key)) {
        return;
    }
    PreferenceStore::Current().SetInt(key, On() ? 0 : 1);
    // Saved at once: a choice about what is sent must outlive a run that is killed.
    PreferenceStore::Current().Save();
    Refresh();
}

void PreferenceSwitch::Refresh() {
    language_ = PreferenceStore::Current().GetInt("Language", 0);
    shown_ = On() ? 1 : 0;
    // The two remembered values are set above even when there is no label, which keeps OnUpdate
    // from refreshing again on every call.
    if (label && Find(key)) {
        label->SetText(Label(key, shown_ == 1, language_));
    }
}
