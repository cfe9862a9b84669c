#pragma once
// Assets read from JSON files by name (animator controllers, keyframe clips):
// each file is parsed once per process and shared by every user. A failed
// read is not remembered, so a mended file loads on the next try. Loading is
// guarded by a lock because scene files may be checked off the game thread.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/AtomicFile.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/JsonReader.h"

namespace platform::detail {

template <class T>
class AssetCache {
  public:
    using Parser = std::shared_ptr<const T> (*)(const nlohmann::json& document,
                                                const std::string& name, std::string& error);

    // The one cache of assets of type T.
    static AssetCache& Shared() {
        static AssetCache cache;
        return cache;
    }

    // The asset `name` from `file`, or null with `error` set to one line
    // naming the file and what is wrong with it.
    std::shared_ptr<const T> Get(const std::filesystem::path& file, const std::string& name,
                                 Parser parse, std::string& error) {
        std::lock_guard lock(mutex_);
        const std::string key = file.lexically_normal().string();
        if (auto it = loaded_.find(key); it != loaded_.end()) {
            return it->second;
        }
        std::string readError;
        auto text = ReadWholeFile(file, &readError);
        if (!text) {
            error = key + ": " + (readError.empty() ? "no such file" : readError);
            return nullptr;
        }
        JsonReadError jsonError;
        std::optional<nlohmann::json> document = ReadJson(*text, &jsonError);
        if (!document) {
            error = key + ":" + std::to_string(jsonError.line) + ":" +
                    std::to_string(jsonError.column) + ": not valid JSON: " + jsonError.message;
            return nullptr;
        }
        std::string parseError;
        auto asset = parse(*document, name, parseError);
        if (!asset) {
            error = key + ": " + parseError;
            return nullptr;
        }
        loaded_.emplace(key, asset);
        return asset;
    }

    // The asset `name` of `folder` (`folder`/<name>.json); `what` names the
    // kind of asset in messages.
    std::shared_ptr<const T> Load(const std::filesystem::path& folder, std::string_view name,
                                  const char* what, Parser parse, std::string& error) {
        if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." ||
            name == "..") {
            error = "\"" + std::string(name) + "\" is not " + what + " name";
            return nullptr;
        }
        return Get(folder / (std::string(name) + ".json"), std::string(name), parse, error);
    }

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const T>> loaded_;
};

// Reads an asset field of scene data: the asset's name, or null for none.
template <class T>
bool ReadAssetField(const nlohmann::json& j, std::shared_ptr<const T>& out, FieldContext& ctx,
                    const char* kind, const char* what,
                    std::shared_ptr<const T> (*load)(std::string_view, std::string&)) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail(std::string("expected ") + kind + ", got " + DescribeJson(j));
        return false;
    }
    std::string error;
    auto asset = load(j.get<std::string>(), error);
    if (!asset) {
        ctx.Fail(std::string(what) + " \"" + j.get<std::string>() + "\": " + error);
        return false;
    }
    out = std::move(asset);
    return true;
}

}  // namespace platform::detail
