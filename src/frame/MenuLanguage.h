#pragma once
// The menu's five captions in the player's language: each time the menu is
// shown the captions take the texts of the language stored under
// "Language" (0 English, 1 French, 2 Spanish, 3 German, 4 Polish,
// 5 Portuguese, 6 Russian, 7 Italian). A stored index outside 0..7 leaves
// the captions as the scene set them.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Text.h"

class MenuLanguage : public platform::Script {
  public:
    static constexpr int kLanguageCount = 8;

    // The language index last applied (as stored, also when out of range).
    int LanguageID = 0;
    // The caption texts, indexed by language; filled each time the script is enabled.
    std::vector<std::string> Park, Movie, Coasters, Rate, Back;
    // The captions of the menu; each may be empty.
    platform::Ref<platform::Text> ParkText, MovieText, CoastersText, RateText, BackText;

    // Reads "Language" and writes the captions now (what enabling does); the
    // menu's language controls call it after storing a choice.
    void ApplyLanguage();

    void OnEnable() override;

  private:
    void FillTexts();
};
