#pragma once
// The module's JSON file helpers, over the platform's record mapper.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/io/JsonFile.h"

namespace CrossPromotion {

class Utils {
  public:
    // A new T read from `fileContents`; null for the text "null". Throws
    // platform::io::JsonError for malformed text or a value of the wrong type.
    template <class T>
    static std::shared_ptr<T> DeserializeJson(std::string_view fileContents) {
        return platform::io::FromJson<std::shared_ptr<T>>(fileContents);
    }
    // The record in `path`; null when the file does not exist. Throws
    // platform::io::JsonError when it cannot be read or does not fit.
    template <class T>
    static std::shared_ptr<T> LoadJsonFile(const std::filesystem::path& path) {
        auto loaded = platform::io::LoadJsonFile<std::shared_ptr<T>>(path);
        return loaded ? *loaded : nullptr;
    }
    // Replaces `path` with `data` as indented JSON, crash-safely. Throws
    // std::runtime_error when the write fails (the old file then stays).
    template <class T>
    static void SaveJsonFile(const std::filesystem::path& path, const T& data) {
        std::string error;
        if (!platform::io::SaveJsonFile(path, data, &error)) {
            throw std::runtime_error(error);
        }
    }
};

}  // namespace CrossPromotion
