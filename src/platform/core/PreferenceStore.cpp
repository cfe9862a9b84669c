/*
 * Holds integer and text settings in memory and keeps them in one JSON object file. The
 * constructor reads nothing: Load fills the map, the getters and setters touch only the map, and
 * Save writes all of it out. A file that Load cannot accept is moved aside, and if that fails
 * keepFile_ makes Save refuse until a later Load clears it.
 */
#include "platform/core/PreferenceStore.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"

namespace platform {

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

PreferenceStore& PreferenceStore::Current() {
    return Engine::Current().Preferences();
}

void PreferenceStore::Load() {
    values_.clear();
    dirty_ = false;
    keepFile_ = false;
    std::string error;
    auto text = ReadWholeFile(file_, &error, kMaxFileBytes);
    std::string problem;
    // Filled apart from values_ and moved over only at the end, so a file with one bad entry
    // leaves the store empty, not half loaded.
    std::map<std::string, Value, std::less<>> loaded;
    JsonReadError jsonError;
    std::optional<nlohmann::json> document;
    if (!text) {
        // No text and no error means there is no file to read: the store stays empty and may be
        // saved.
        if (error.empty()) {
            return;  // a first start
        }
        problem = error;
    } else if (!(document = ReadJson(*text, &jsonError))) {
        problem = "malformed JSON (" + jsonError.message + ")";
    }
    // An empty `problem` means the parse succeeded, so `document` holds a value in both branches.
    if (problem.empty() && !document->is_object()) {
        problem = "the file is not a JSON object";
    } else if (problem.empty()) {
        for (auto& [key, value] : document->items()) {
            // The range is checked before narrowing to int: 3000000000 is a JSON integer but above
            // 2147483647, so it falls through to the last branch. That refuses the whole file, as
            // does a fraction, a flag or a null.
            if (value.is_number_integer() &&
                value.get<long long>() >= std::numeric_limits<int>::min() &&
                value.get<long long>() <= std::numeric_limits<int>::max()) {
                loaded[key] = value.get<int>();
            } else if (value.is_string()) {
                loaded[key] = value.get<std::string>();
            } else {
                problem = "key \"" + key + "\" holds neither an integer nor a text";
                break;
            }
        }
    }
    if (!problem.empty()) {
        // Keep the unreadable file for inspection; never save over it. A file that cannot
        // even be moved (a read-only folder) stays where it is, and nothing is saved over it
        // in this run.
        auto kept = KeepAside(file_);
        // An empty path from KeepAside means the file is still in place, where a save would
        // overwrite it.
        keepFile_ = kept.empty();
        Log::Error("preferences file " + file_.string() + " cannot be read: " + problem +
                   (kept.empty() ? std::string("; it could not be moved aside, so nothing is "
                                               "saved over it in this run")
                                 : "; kept as " + kept.string()) +
                   "; starting from defaults");
        return;
    }
    values_ = std::move(loaded);
}

bool PreferenceStore::Save() {
    std::string error;
    if (keepFile_) {
        Log::Error("preferences not saved: " + file_.string() +
                   " could not be read at start and is kept as it was");
        return false;
    }
    bool ok = WriteFileAtomically(file_, ToJson(true) + "\n", &error);
    // After a failed write dirty_ stays set, so the changes still count as unsaved.
    if (!ok) {
        Log::Error("preferences not saved: " + error);
    } else {
        dirty_ = false;
    }
    if (Trace::Enabled()) {
        Trace::Emit("pref.save");
    }
    return ok;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    // A key that holds a text gives the default; "5" is not converted to 5, though HasKey is true
    // for it.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    // Replaces whatever the key held, a text included, and marks the store dirty even when the
    // value is the same.
    values_[std::string(key)] = value;
    dirty_ = true;
    if (Trace::Enabled()) {
        Trace::Emit("pref.set", {{"key", std::string(key)}, {"value", value}});
    }
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
    if (Trace::Enabled()) {
        Trace::Emit("pref.set", {{"key", std::string(key)}, {"value", std::string(value)}});
    }
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.count(key) > 0;
}

std::string PreferenceStore::ToJson(bool indented) const {
    // Starts as an object, so an empty store is written as {} and not as null, which Load would
    // refuse.
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value)) {
            j[key] = *i;
        } else {
            // Anything but an int is taken to be a text; std::get would throw for a third kind of
            // value.
            j[key] = std::get<std::string>(value);
        }
    }
    // Values come from outside too (--pref, remote texts): bytes that are not UTF-8 are
    // replaced rather than aborting the save.
    return j.dump(indented ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
