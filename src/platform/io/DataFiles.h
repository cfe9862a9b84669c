#pragma once
// Files named by outside input (a catalogue's file names, a game's name) inside a folder of
// the persistent data directory. The name is one file name, never a path: the join refuses
// anything that could reach outside the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::io {

// `folder` / `name`, or nullopt (with `error` saying why) when `name` is empty, "." or "..",
// longer than 255 bytes, or holds "/", "\" or a NUL character, so that the result always
// lies directly inside `folder`.
std::optional<std::filesystem::path> JoinFileName(const std::filesystem::path& folder,
                                                  std::string_view name,
                                                  std::string* error = nullptr);

// The folder `name` (one file name) of the data directory `data`, made when missing, or
// nullopt (with `error` saying why) when it cannot be made or, with symbolic links resolved,
// leads outside `data`: a folder planted as a link never lets writes or deletions reach
// another place.
std::optional<std::filesystem::path> DataFolder(const std::filesystem::path& data,
                                                std::string_view name,
                                                std::string* error = nullptr);

// The whole content of the file `name` in `folder`; nullopt when the name is refused, the
// file is absent (`error` then empty) or it cannot be read.
std::optional<std::string> ReadFileIn(const std::filesystem::path& folder, std::string_view name,
                                      std::string* error = nullptr);

// Replaces the file `name` in `folder` (created when missing) with `bytes`, crash-safely.
// Returns false (and sets `error`) when the name is refused or the write fails; an old file
// is then untouched.
bool WriteFileIn(const std::filesystem::path& folder, std::string_view name, std::string_view bytes,
                 std::string* error = nullptr);

}  // namespace platform::io
