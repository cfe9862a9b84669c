#pragma once
// The captions of voices and big sounds, in the menu's eight languages, read
// from assets/captions.json: which clip has which caption, and the words of
// the settings control. Read once per assets folder and kept for the process.
#include <string>
#include <string_view>

class CaptionTable {
  public:
    static constexpr int kLanguageCount = 8;

    // The caption of `clip` in `language` (0 to 7; others read as 0), or
    // null when the clip has none (music, steps, interface sounds).
    static const std::string* TextFor(std::string_view clip, int language);
    // "Captions: on" and its translations, for the settings control.
    static std::string ControlLabel(int language, bool on);
};
