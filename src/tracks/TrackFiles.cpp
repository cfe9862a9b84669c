/*
 * Lists a folder's ride descriptions and turns one of them into baked clips. A file passes from
 * text to JSON to a description to clips, and a DescriptionError raised on the way carries the
 * file's path in front.
 */
#include "tracks/TrackFiles.h"

#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tracks {

std::vector<std::filesystem::path> DescriptionFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no guaranteed order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<BakedClip> BakeFile(const std::filesystem::path& file, TrackReport* report) {
    // A pipe or a device given as a description is refused, not waited on.
    std::string error;
    const std::optional<std::string> text = platform::ReadWholeFile(file, &error);
    if (!text) {
        throw DescriptionError(file.string() + ": cannot be read" +
                               (error.empty() ? std::string() : " (" + error + ")"));
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        throw DescriptionError(file.string() + ": malformed JSON (" + e.what() + ")");
    }
    // Reading and baking share this handler, so an entry's message gains the path whichever step
    // threw it.
    try {
        return Bake(ReadDescription(document), report);
    } catch (const DescriptionError& e) {
        throw DescriptionError(file.string() + ": " + e.what());
    }
}

}  // namespace tracks
