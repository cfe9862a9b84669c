/*
 * Checks the configured language, stores it and then has MenuLanguage rewrite the captions. The
 * index travels through the preference alone, as ApplyLanguage takes no argument.
 */
#include "frame/MenuLanguageButton.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(MenuLanguageButton, field("language", &MenuLanguageButton::language),
                field("menuLanguage", &MenuLanguageButton::menuLanguage),
                method("Choose", &MenuLanguageButton::Choose));

void MenuLanguageButton::Choose() {
    if (language < 0 || language >= MenuLanguage::kLanguageCount) {
        // Storing it would leave the captions unchanged for good.
        Log::Error("MenuLanguageButton " + Owner().Path() + ": language " +
                   std::to_string(language) + " is not one of 0 to 7");
        return;
    }
    // Must come before ApplyLanguage, which reads this key; in the other order the captions would
    // show the previous choice.
    PreferenceStore::Current().SetInt("Language", language);
    if (menuLanguage) {
        menuLanguage->ApplyLanguage();
    } else {
        Log::Warning("MenuLanguageButton " + Owner().Path() +
                     ": no menuLanguage set; the captions change at the next visit of the menu");
    }
}
