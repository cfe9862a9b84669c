/*
 * Checks which captions MenuLanguage writes into five Text objects for the language number held in
 * the preferences. One test opens a small scene afresh for each number, among them a missing one
 * and two without a translation, and compares what the texts then show. The other changes the
 * number while the canvas is showing and finds the new captions only after the canvas has been
 * switched off and on again.
 */
#include <gtest/gtest.h>

#include "frame/MenuLanguage.h"
#include "menu/MenuTestSupport.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// Five captions that the scene sets to "?".
const char* kCaptionsScene = R"({"objects": [{"name": "Canvas",
    "components": [{"type": "MenuLanguage", "ParkText": "/Canvas/Park", "MovieText": "/Canvas/Movie",
        "CoastersText": "/Canvas/Coasters", "RateText": "/Canvas/Rate", "BackText": "/Canvas/Back"}],
    "children": [{"name": "Park", "components": [{"type": "Text", "text": "?"}]},
                 {"name": "Movie", "components": [{"type": "Text", "text": "?"}]},
                 {"name": "Coasters", "components": [{"type": "Text", "text": "?"}]},
                 {"name": "Rate", "components": [{"type": "Text", "text": "?"}]},
                 {"name": "Back", "components": [{"type": "Text", "text": "?"}]}]}]})";

// The order of the names is the order of the captions in each case below, so index 2 is the
// coasters caption.
std::vector<std::string> Captions(menutest::Visit& visit) {
    std::vector<std::string> out;
    for (const char* name : {"Park", "Movie", "Coasters", "Rate", "Back"}) {
        out.push_back(visit.Get<Text>(std::string("/Canvas/") + name).GetText());
    }
    return out;
}

TEST(MenuLanguageTest, TheCaptionsAreInTheStoredLanguage) {
    using Texts = std::vector<std::string>;
    struct Case {
        int language;  // -100: not stored
        Texts captions;
    };
    // Languages 8 and -1 have no translation, so the "?" from the scene must stay in every text.
    const Case cases[] = {
        {-100, {"Park", "Movie", "Roller coasters", "Rate", "Back"}},
        {0, {"Park", "Movie", "Roller coasters", "Rate", "Back"}},
        {1, {"Parc", "Film", "Montagnes russes", "Taux", "Arrière"}},
        {2, {"Parque", "Película", "Montañas rusas", "Tarifa", "Espalda"}},
        {3, {"Park", "Film", "Achterbahnen", "Preis", "Zurück"}},
        {4, {"Park", "Film", "Kolejki górskie", "Ocen", "Cofnij"}},
        {5, {"Parque", "Filme", "Montanhas-russas", "Taxa", "Costas"}},
        {6, {"Парк", "Кино", "горок", "Ставка", "назад"}},
        {7, {"Parco", "Film", "Montagne russe", "Tasso", "Indietro"}},
        {8, {"?", "?", "?", "?", "?"}},
        {-1, {"?", "?", "?", "?", "?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        menutest::Visit visit;
        if (c.language == -100) {
            visit.OpenFile("Menu", kCaptionsScene);
        } else {
            visit.OpenFile("Menu", kCaptionsScene, {{"Language", c.language}});
        }
        EXPECT_EQ(Captions(visit), c.captions);
        // A missing key reads as 0, while 8 and -1 are kept as stored and not brought into range.
        EXPECT_EQ(visit.Get<MenuLanguage>("Canvas").LanguageID,
                  c.language == -100 ? 0 : c.language);
    }
}

TEST(MenuLanguageTest, ALanguageStoredWhileTheMenuShowsWaitsForTheNextShowing) {
    menutest::Visit visit;
    visit.OpenFile("Menu", kCaptionsScene);
    menutest::Visit::Preferences().SetInt("Language", 4);
    visit.world.Step(5);
    EXPECT_EQ(Captions(visit)[2], "Roller coasters");
    // No frame runs between the switch and the check, so the activation itself has to renew the
    // captions, not a later update.
    visit.Object("Canvas").SetActive(false);
    visit.Object("Canvas").SetActive(true);
    EXPECT_EQ(Captions(visit)[2], "Kolejki górskie");
}

}  // namespace
