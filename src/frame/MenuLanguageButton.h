#pragma once
// One control of the menu's language settings: choosing it stores its
// language under "Language" and writes the menu's captions in it at once.
#include "frame/MenuLanguage.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

class MenuLanguageButton : public platform::Script {
  public:
    // The language index this control stands for, 0 to 7.
    int language = 0;
    // The menu's captions.
    platform::Ref<MenuLanguage> menuLanguage;

    // Stores `language` and refreshes the captions (bound to the control's click).
    void Choose();
};
