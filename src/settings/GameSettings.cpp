/*
 * Turns the ride order, one text with ';' between scene names, into the static list
 * coasters_order. The list starts from the built-in order, which OnCreate also declares as the
 * key's default, and Setup replaces it as a whole. FillEditorValues goes the other way, joining
 * the list into one text.
 */
#include "settings/GameSettings.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"
#include "settings/DefaultRideOrder.h"

namespace zentik {

namespace {

// Every ';' splits, and empty pieces stay (two ';' in a row give an empty
// name between them).
std::vector<std::string> SplitAtSemicolons(const std::string& text) {
    // "A;;B" gives "A", "" and "B"; a text without ';' comes back as the single piece.
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

// The roster's order (scenes/rides.json), made into a header by tools/ride_roster.py.
const char* const GameSettings::kDefaultOrder = kDefaultRideOrder;

// kDefaultOrder is a constant pointer, set before this dynamic initialisation runs.
std::vector<std::string> GameSettings::coasters_order = SplitAtSemicolons(kDefaultOrder);

REGISTER_COMPONENT_AS(zentik::GameSettings, "GameSettings", base<zentik::RemoteSettingsBase>(),
                      field("separator", &GameSettings::separator),
                      field("pref_coasters_order", &GameSettings::pref_coasters_order));
REGISTER_ENGINE_STATICS(GameSettings::coasters_order);

void GameSettings::OnCreate() {
    AddDefault("coasters_order", std::string(kDefaultOrder));
}

void GameSettings::Setup() {
    std::string order = GetString("coasters_order");
    // Splitting an empty text would leave a list of one empty name, so the current order stays
    // instead.
    if (order.empty()) {
        return;
    }
    coasters_order = SplitAtSemicolons(order);
}

void GameSettings::FillEditorValues() {
    pref_coasters_order.clear();
    for (size_t i = 0; i < coasters_order.size(); ++i) {
        if (i > 0) {
            pref_coasters_order += separator;
        }
        pref_coasters_order += coasters_order[i];
    }
}

}  // namespace zentik
