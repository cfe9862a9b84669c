/*
 * Writes one of eight translations into each menu caption. Enabling runs ApplyLanguage, which
 * rebuilds the five text tables, reads the stored index and uses it as the position in whichever
 * table belongs to the caption.
 */
#include "frame/MenuLanguage.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(MenuLanguage, field("ParkText", &MenuLanguage::ParkText),
                field("MovieText", &MenuLanguage::MovieText),
                field("CoastersText", &MenuLanguage::CoastersText),
                field("RateText", &MenuLanguage::RateText),
                field("BackText", &MenuLanguage::BackText),
                method("ApplyLanguage", &MenuLanguage::ApplyLanguage));

void MenuLanguage::OnEnable() {
    ApplyLanguage();
}

void MenuLanguage::FillTexts() {
    // Each table needs kLanguageCount entries in the same language order: index 3 picks "Park",
    // "Film", "Achterbahnen", "Preis" and "Zurück".
    Park = {"Park", "Parc", "Parque", "Park", "Park", "Parque", "Парк", "Parco"};
    Movie = {"Movie", "Film", "Película", "Film", "Film", "Filme", "Кино", "Film"};
    Coasters = {"Roller coasters", "Montagnes russes", "Montañas rusas", "Achterbahnen",
                "Kolejki górskie", "Montanhas-russas", "горок",          "Montagne russe"};
    Rate = {"Rate", "Taux", "Tarifa", "Preis", "Ocen", "Taxa", "Ставка", "Tasso"};
    Back = {"Back", "Arrière", "Espalda", "Zurück", "Cofnij", "Costas", "назад", "Indietro"};
}

void MenuLanguage::ApplyLanguage() {
    FillTexts();
    LanguageID = PreferenceStore::Current().GetInt("Language", 0);
    // The subscript below does no range check of its own, so a bad index has to stop here.
    if (LanguageID < 0 || LanguageID >= kLanguageCount) {
        return;
    }
    const size_t i = static_cast<size_t>(LanguageID);
    const std::pair<Ref<Text>*, const std::vector<std::string>*> captions[] = {
        {&ParkText, &Park},
        {&MovieText, &Movie},
        {&CoastersText, &Coasters},
        {&RateText, &Rate},
        {&BackText, &Back}};
    for (auto& [text, texts] : captions) {
        // An unset caption is skipped and the others still get their text.
        if (Text* t = text->Get()) {
            t->SetText((*texts)[i]);
        }
    }
}
