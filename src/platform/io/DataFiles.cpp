/*
 * Turns a single outside name into a path and reads, writes or makes a folder there. DataFolder,
 * ReadFileIn and WriteFileIn all start with JoinFileName, which asks Refusal first, so a refused
 * name never reaches the disk. The functions share no state, and failures come back as an empty
 * optional or false, with the reason in the optional error string.
 */
#include "platform/io/DataFiles.h"

#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/io/FileUrl.h"

namespace platform::io {
namespace {

constexpr std::size_t MaxNameBytes = 255;

// Why `name` cannot be a file name inside a folder, or empty when it can.
std::string Refusal(std::string_view name) {
    // Quoted with escapes, so that control characters in a hostile name stay readable.
    auto quoted = [&] {
        // The replace handler substitutes invalid UTF-8; the default one would throw while the
        // message is being built.
        return nlohmann::json(std::string(name))
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    if (name.empty()) {
        return "empty file name";
    }
    // System calls take NUL-terminated paths, so "a\0.txt" would open "a".
    if (name.find('\0') != std::string_view::npos) {
        return "file name " + quoted() + " holds a NUL character";
    }
    // Only the whole name counts: "..a" passes, since dots climb only as a complete path
    // component.
    if (name == "." || name == "..") {
        return "file name " + quoted() + " names a folder";
    }
    for (char c : {'/', '\\'}) {
        if (name.find(c) != std::string_view::npos) {
            return "file name " + quoted() + " holds a \"" + c + "\"";
        }
    }
    // Counts bytes, not characters: 100 three-byte UTF-8 characters make 300 and are refused,
    // while exactly 255 bytes pass.
    if (name.size() > MaxNameBytes) {
        return "file name of " + std::to_string(name.size()) + " bytes is longer than " +
               std::to_string(MaxNameBytes);
    }
    return {};
}

}  // namespace

std::optional<std::filesystem::path> DataFolder(const std::filesystem::path& data,
                                                std::string_view name, std::string* error) {
    auto folder = JoinFileName(data, name, error);
    if (!folder) {
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
    // This test decides, not ec: an existing folder is fine, and a plain file of that name fails
    // here.
    if (!std::filesystem::is_directory(*folder, ec)) {
        if (error) {
            *error = "cannot make the folder " + folder->string();
        }
        return std::nullopt;
    }
    // Runs once the folder exists, so a link standing at that name is followed to its real target.
    if (!PathInside(*folder, data)) {
        if (error) {
            *error = "the folder " + folder->string() + " leads outside the data directory (to " +
                     std::filesystem::weakly_canonical(*folder, ec).string() + ")";
        }
        return std::nullopt;
    }
    return folder;
}

std::optional<std::filesystem::path> JoinFileName(const std::filesystem::path& folder,
                                                  std::string_view name, std::string* error) {
    std::string why = Refusal(name);
    if (!why.empty()) {
        if (error) {
            *error = std::move(why);
        }
        return std::nullopt;
    }
    return folder / std::filesystem::path(std::string(name));
}

std::optional<std::string> ReadFileIn(const std::filesystem::path& folder, std::string_view name,
                                      std::string* error) {
    auto path = JoinFileName(folder, name, error);
    if (!path) {
        return std::nullopt;
    }
    return ReadWholeFile(*path, error);
}

bool WriteFileIn(const std::filesystem::path& folder, std::string_view name, std::string_view bytes,
                 std::string* error) {
    auto path = JoinFileName(folder, name, error);
    // A refused name short-circuits, keeping the error JoinFileName set.
    return path && WriteFileAtomically(*path, bytes, error);
}

}  // namespace platform::io
