/*
 * Looks up caption texts and control words in a table built from one JSON file. The first request
 * for a path parses the file under a lock; later ones get the stored table. Reading is all or
 * nothing, so callers see either a complete table or an empty one, and each public method has an
 * answer for the empty case.
 */
#include "audio/CaptionTable.h"

#include <array>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

using namespace platform;

namespace {

using Words = std::array<std::string, CaptionTable::kLanguageCount>;

struct Table {
    std::map<std::string, Words, std::less<>> byClip;
    Words label, on, off;
};

// Every entry must be a non-empty string, which lets an empty text elsewhere mean that the table
// was not read. `where` names the faulty place, as in "control.on[3]".
Words ReadWords(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != CaptionTable::kLanguageCount) {
        throw std::runtime_error(where + ": expected 8 texts, one per language");
    }
    Words w;
    for (size_t i = 0; i < w.size(); ++i) {
        if (!j[i].is_string() || j[i].get<std::string>().empty()) {
            throw std::runtime_error(where + "[" + std::to_string(i) + "]: expected a text");
        }
        w[i] = j[i].get<std::string>();
    }
    return w;
}

void Read(Table& t, const std::filesystem::path& file) {
    std::string error;
    auto text = ReadWholeFile(file, &error);
    try {
        if (!text) {
            throw std::runtime_error(error.empty() ? "no such file" : error);
        }
        const auto j = nlohmann::json::parse(*text);
        const auto& control = j.at("control");
        t.label = ReadWords(control.at("label"), "control.label");
        t.on = ReadWords(control.at("on"), "control.on");
        t.off = ReadWords(control.at("off"), "control.off");
        // Clips refer to texts by key, so several clips can share one caption; the texts must be
        // gathered before the clips are resolved.
        std::map<std::string, Words, std::less<>> texts;
        for (const auto& [key, words] : j.at("texts").items()) {
            texts[key] = ReadWords(words, "texts." + key);
        }
        for (const auto& [clip, key] : j.at("clips").items()) {
            // A key that is not a string takes the same path as an unknown one, and either rejects
            // the whole file.
            auto it = key.is_string() ? texts.find(key.get<std::string>()) : texts.end();
            if (it == texts.end()) {
                throw std::runtime_error("clips." + clip + ": no text \"" + key.dump() + "\"");
            }
            t.byClip[clip] = it->second;
        }
    } catch (const std::exception& e) {
        // Drops whatever was filled in before the error, so no half-read table is kept.
        t = Table{};
        Log::Error("captions: " + file.string() + ": " + e.what() + "; no sound has a caption");
    }
}

// A failed read is stored too, so a broken file is logged once per path and not retried. The
// returned reference outlives the lock because map nodes do not move and no entry is erased or
// changed after its read.
const Table& Current() {
    static std::mutex m;
    static std::map<std::string, Table> tables;
    std::lock_guard lock(m);
    const auto file = Paths::Assets() / "captions.json";
    auto [it, made] = tables.try_emplace(file.lexically_normal().string());
    if (made) {
        Read(it->second, file);
    }
    return it->second;
}

// With 8 languages, 7 stays 7, while 8 and -1 both become 0.
size_t Index(int language) {
    return language >= 0 && language < CaptionTable::kLanguageCount ? static_cast<size_t>(language)
                                                                    : 0;
}

}  // namespace

const std::string* CaptionTable::TextFor(std::string_view clip, int language) {
    const Table& t = Current();
    auto it = t.byClip.find(clip);
    return it == t.byClip.end() ? nullptr : &it->second[Index(language)];
}

std::string CaptionTable::ControlLabel(int language, bool on) {
    const Table& t = Current();
    const size_t i = Index(language);
    // Only a table that failed to load has an empty label, so the English words stand in.
    if (t.label[i].empty()) {
        return on ? "Captions: on" : "Captions: off";
    }
    return t.label[i] + ": " + (on ? t.on[i] : t.off[i]);
}
