#pragma once
// Crash-safe file replacement and the keeping aside of unreadable files, for
// every store the game persists (preferences, caches, service files).
#include <cstddef>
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

// The most bytes ReadWholeFile reads unless told otherwise: far above any file the game
// keeps or ships, and a bound on what a device file (/dev/zero) or a runaway file costs.
inline constexpr std::size_t DefaultMaxFileBytes = 64 * 1024 * 1024;

// The whole content of `path`, or nullopt when it does not exist or cannot be
// read (`error` then says why; empty when the file is simply absent). What is
// not a regular file (a folder, a named pipe, a device) is refused without
// waiting or reading; a file of more than `maxBytes` bytes is refused as
// unreadable after reading at most one byte past the limit.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::string* error = nullptr,
                                         std::size_t maxBytes = DefaultMaxFileBytes);

// What the temporary file of a write in progress is called, in the target's folder.
inline constexpr const char* kTemporaryPrefix = ".dp-write-";

// Removes, in `folder` and below, the temporary files that writes interrupted by a crash or
// a kill left behind. Call it only while no other process may be writing there (with the
// data directory's lock held). Returns how many were removed.
int RemoveInterruptedWrites(const std::filesystem::path& folder);

// Renames an unreadable `path` to "<path>.unreadable-<n>" (the first free n)
// so that its content is kept for inspection and never overwritten. Returns the
// new path, or an empty path when the rename failed.
std::filesystem::path KeepAside(const std::filesystem::path& path);

}  // namespace platform
