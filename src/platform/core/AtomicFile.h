#pragma once
// Crash-safe file replacement and the keeping aside of unreadable files, for
// every store the game persists (preferences, caches, service files).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces `path` with `bytes` so that a crash at any moment leaves either the
// old or the new content, never a torn or empty file: writes a temporary file
// beside it, flushes it to disk, renames it over `path`, then flushes the
// folder. Creates missing parent folders. Returns false (and sets `error`)
// when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// The whole content of `path`, or nullopt when it does not exist or cannot be
// read (`error` then says why; empty when the file is simply absent).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::string* error = nullptr);

// Renames an unreadable `path` to "<path>.unreadable-<n>" (the first free n)
// so that its content is kept for inspection and never overwritten. Returns the
// new path, or an empty path when the rename failed.
std::filesystem::path KeepAside(const std::filesystem::path& path);

}  // namespace platform
