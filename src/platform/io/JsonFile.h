#pragma once
// Records kept as JSON files, on top of the crash-safe file replacement of the core.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/AtomicFile.h"
#include "platform/io/Json.h"

namespace platform::io {

// The record stored in `path`, or nullopt when the file does not exist. Throws JsonError
// ("<path>: <what is wrong>") when the file cannot be read or does not fit T.
template <class T>
std::optional<T> LoadJsonFile(const std::filesystem::path& path) {
    std::string error;
    std::optional<std::string> text = ReadWholeFile(path, &error);
    if (!text) {
        if (error.empty()) {
            return std::nullopt;
        }
        throw JsonError(error);
    }
    try {
        return FromJson<T>(*text);
    } catch (const JsonError& e) {
        throw JsonError(path.string() + ": " + e.what());
    }
}

// Writes `value` as JSON text, crash-safely replacing `path` (its folder is created when
// missing). Returns false and sets `error` when the write fails; the old file then stays.
template <class T>
bool SaveJsonFile(const std::filesystem::path& path, const T& value, std::string* error = nullptr,
                  JsonStyle style = JsonStyle::Indented) {
    return WriteFileAtomically(path, ToJson(value, style), error);
}

}  // namespace platform::io
