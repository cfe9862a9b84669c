/*
 * Lists the description files of a folder and bakes one of them: the text is read whole, parsed,
 * checked by ReadDescription and handed to Bake. A file that does not open, malformed JSON and a
 * DescriptionError from the later steps all leave as a DescriptionError with the path in front.
 */
#include "tracks/TrackFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tracks {

std::vector<std::filesystem::path> DescriptionFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With `error` passed in, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, so the sort makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<BakedClip> BakeFile(const std::filesystem::path& file, TrackReport* report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw DescriptionError(file.string() + ": cannot be read");
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw DescriptionError(file.string() + ": malformed JSON (" + e.what() + ")");
    }
    try {
        return Bake(ReadDescription(document), report);
    } catch (const DescriptionError& e) {
        throw DescriptionError(file.string() + ": " + e.what());
    }
}

}  // namespace tracks
