#pragma once
// The stored preferences as JSON, for `dinopark prefs` and the page's
// command=prefs alike. Printing only reads: the store is never moved,
// repaired or rewritten, and whatever bytes the file holds, nothing throws
// (a text that is not UTF-8 is printed with replacement characters).
#include <filesystem>
#include <ostream>
#include <string>

namespace runner {

enum class PreferencesLayout {
    Indented,  // two spaces a level, for a person at a terminal
    OneLine,   // the whole store on one line, for a console that reads lines
};

// Writes the preference store of the data directory `dataDir` to `out` ("{}"
// when there is none yet), followed by a line break. Returns false with one
// line in `error` naming the file when it cannot be read or is not JSON.
bool PrintPreferences(const std::filesystem::path& dataDir, std::ostream& out, std::string& error,
                      PreferencesLayout layout = PreferencesLayout::Indented);

}  // namespace runner
