/*
 * Reads prefs.json from the data directory, parses it and prints it again in the chosen layout,
 * with failures returned as one line of text.
 */
#include "app/runner/PreferencesPrinter.h"

#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Utf8.h"

namespace runner {

bool PrintPreferences(const std::filesystem::path& dataDir, std::ostream& out, std::string& error,
                      PreferencesLayout layout) {
    const std::filesystem::path file = dataDir / "prefs.json";
    std::string readError;
    auto text = platform::ReadWholeFile(file, &readError);
    if (!text) {
        // No text and no error message means there is no store yet, which is not a failure.
        if (!readError.empty()) {
            error = platform::ValidUtf8(readError);
            return false;
        }
        out << "{}\n";
        return true;
    }
    platform::JsonReadError jsonError;
    std::optional<nlohmann::json> document = platform::ReadJson(*text, &jsonError);
    if (!document) {
        error = platform::ValidUtf8(file.string()) + " cannot be read: " + jsonError.message;
        return false;
    }
    // An indent of -1 makes dump write everything on one line.
    const int indent = layout == PreferencesLayout::Indented ? 2 : -1;
    // The replace handler matters: dump's default throws on text that is not UTF-8.
    out << document->dump(indent, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return true;
}

}  // namespace runner
