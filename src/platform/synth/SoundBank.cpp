// The per-process cache of made sounds. What it guarantees:
// - one recipe file per assets folder, read once (tests switch folders);
// - a sound is made by one thread at a time per (clip, length), outside the
//   cache's lock, so a long clip being made never holds up other clips;
// - a sound is shared: whoever holds it keeps it; the bank lets go of the
//   least recently asked for that nobody holds once what it keeps passes its
//   bound, so a sound in use is never dropped and never made twice at once;
// - a clip without a usable recipe logs one error naming it, the first time.
#include "platform/synth/SoundBank.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/synth/SoundStream.h"
#include "platform/synth/SynthRecipe.h"
#include "platform/synth/Synthesizer.h"

namespace platform {

namespace {

struct Entry {
    std::shared_ptr<const SynthSound> sound;  // null: not made, or let go
    bool making = false;                      // a thread makes it now (Get)
    uint64_t lastAsked = 0;
    // A sound being made a stretch at a time (MakeSome), under the bank's lock.
    std::unique_ptr<Synthesizer::Job> job;
    bool loudestKnown = false;
    float loudest = 0.0f;
};

struct Peak {
    std::string key;
    float loudest = 0.0f;
};

struct RecipeFile {
    std::map<std::string, SynthRecipe, std::less<>> recipes;
    std::map<std::string, std::string, std::less<>> problems;  // clip -> why its recipe is unusable
    std::map<std::string, std::string, std::less<>> keys;      // clip -> RecipeKey
    std::string fileProblem;
    std::map<std::pair<std::string, double>, std::unique_ptr<Entry>> sounds;
    std::map<std::pair<std::string, double>, Peak> peaks;  // assets/audio_peaks.json
    std::set<std::string, std::less<>> told;               // clips whose problem is logged
};

std::mutex& BankMutex() {
    static std::mutex m;
    return m;
}

std::condition_variable& MadeSignal() {
    static std::condition_variable c;
    return c;
}

size_t gKeepBytes = SoundBank::kDefaultKeepBytes;
uint64_t gAsked = 0;

std::string Fnv1a(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// The peaks file: {"peaks": [{"clip", "length", "recipe", "loudest"}]}. A
// file that is missing or cannot be read lists nothing (the peaks are then
// found when first needed).
void ReadPeaks(RecipeFile& file, const std::filesystem::path& path) {
    std::string error;
    auto text = ReadWholeFile(path, &error);
    if (!text) {
        return;
    }
    try {
        const auto j = nlohmann::json::parse(*text);
        for (const auto& p : j.at("peaks")) {
            file.peaks[{p.at("clip").get<std::string>(), p.at("length").get<double>()}] =
                Peak{p.at("recipe").get<std::string>(), p.at("loudest").get<float>()};
        }
    } catch (const std::exception& e) {
        file.peaks.clear();
        Log::Error("audio peaks: " + path.string() + ": " + e.what() +
                   "; the peaks are found as the clips are first played");
    }
}

void Read(RecipeFile& file, const std::filesystem::path& path) {
    std::string error;
    auto text = ReadWholeFile(path, &error);
    if (!text) {
        file.fileProblem = path.string() + ": " + (error.empty() ? "no such file" : error);
        Log::Error("audio recipes: " + file.fileProblem);
        return;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        file.fileProblem = path.string() + ": " + e.what();
        Log::Error("audio recipes: " + file.fileProblem);
        return;
    }
    if (!j.is_object() || !j.contains("recipes") || !j["recipes"].is_array()) {
        file.fileProblem = path.string() + ": expected {\"recipes\": [{\"clip\": name, ...}]}";
        Log::Error("audio recipes: " + file.fileProblem);
        return;
    }
    const auto& list = j["recipes"];
    // Each recipe may copy another's layers: their number bounds what reading costs.
    constexpr size_t kMaxRecipes = 1024;
    if (list.size() > kMaxRecipes) {
        file.fileProblem = path.string() + ": " + std::to_string(list.size()) +
                           " recipes, more than the limit of " + std::to_string(kMaxRecipes);
        Log::Error("audio recipes: " + file.fileProblem);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = path.string() + ": recipes[" + std::to_string(i) + "]";
        const auto& r = list[i];
        if (!r.is_object() || !r.contains("clip") || !r["clip"].is_string() ||
            r["clip"].get<std::string>().empty()) {
            // Without a name no clip can be told; the file as a whole is at fault.
            Log::Error("audio recipes: " + at + ": a recipe needs \"clip\": the clip's name");
            continue;
        }
        const std::string name = r["clip"].get<std::string>();
        if (file.recipes.count(name) || file.problems.count(name)) {
            file.problems[name] = at + ": a second recipe for \"" + name + "\"";
            file.recipes.erase(name);
            continue;
        }
        try {
            file.recipes.emplace(name, SynthRecipe::FromJson(r, file.recipes));
            std::string text = r.dump();
            if (r.contains("base") && r["base"].is_string()) {
                text += "\n" + file.keys[r["base"].get<std::string>()];
            }
            file.keys[name] = Fnv1a(text);
        } catch (const std::exception& e) {
            file.problems[name] = at + " (\"" + name + "\"): " + e.what();
        }
    }
}

RecipeFile& Current() {
    static std::map<std::string, RecipeFile> files;
    const auto path = Paths::Assets() / "audio_recipes.json";
    auto [it, made] = files.try_emplace(path.lexically_normal().string());
    if (made) {
        Read(it->second, path);
        ReadPeaks(it->second, Paths::Assets() / "audio_peaks.json");
    }
    return it->second;
}

std::string ProblemLocked(RecipeFile& file, std::string_view name) {
    if (file.recipes.count(name)) {
        return "";
    }
    if (auto it = file.problems.find(name); it != file.problems.end()) {
        return it->second;
    }
    if (!file.fileProblem.empty()) {
        return "the recipe file could not be read (" + file.fileProblem + ")";
    }
    return "no recipe in assets/audio_recipes.json";
}

// The entry of (name, seconds), made if new, with its recipe (null: `problem` says why).
Entry& EntryLocked(std::string_view name, double seconds, const SynthRecipe*& recipe,
                   std::string& problem) {
    RecipeFile& file = Current();
    auto& slot = file.sounds[{std::string(name), seconds}];
    if (!slot) {
        slot = std::make_unique<Entry>();
    }
    slot->lastAsked = ++gAsked;
    recipe = nullptr;
    if (auto it = file.recipes.find(name); it != file.recipes.end()) {
        recipe = &it->second;  // map nodes never move; recipes are never changed after reading
    } else {
        problem = ProblemLocked(file, name);
    }
    return *slot;
}

// Lets go of the least recently asked for sounds nobody else holds while the
// bank has more than it may keep.
void TrimLocked() {
    size_t total = 0;
    std::vector<Entry*> kept;
    for (auto& [key, e] : Current().sounds) {
        if (e->sound) {
            total += e->sound->samples.size() * sizeof(int16_t);
            if (e->sound.use_count() == 1) {
                kept.push_back(e.get());
            }
        }
    }
    if (total <= gKeepBytes) {
        return;
    }
    std::sort(kept.begin(), kept.end(),
              [](const Entry* a, const Entry* b) { return a->lastAsked < b->lastAsked; });
    for (Entry* e : kept) {
        if (total <= gKeepBytes) {
            break;
        }
        total -= e->sound->samples.size() * sizeof(int16_t);
        e->sound.reset();
    }
}

std::shared_ptr<SynthSound> ToneFor(RecipeFile& file, std::string_view name, double seconds,
                                    const std::string& problem) {
    if (file.told.insert(std::string(name)).second) {
        Log::Error("audio recipes: clip \"" + std::string(name) + "\": " + problem +
                   "; a neutral tone plays in its place");
    }
    auto sound = std::make_shared<SynthSound>();
    sound->samples = Synthesizer::NeutralTone(seconds);
    sound->standIn = true;
    return sound;
}

}  // namespace

std::shared_ptr<const SynthSound> SoundBank::Get(std::string_view name, double seconds) {
    const SynthRecipe* recipe = nullptr;
    std::string problem;
    Entry* entry = nullptr;
    {
        std::unique_lock lock(BankMutex());
        entry = &EntryLocked(name, seconds, recipe, problem);
        MadeSignal().wait(lock, [&] { return !entry->making; });
        if (entry->sound) {
            return entry->sound;
        }
        if (!recipe) {
            entry->sound = ToneFor(Current(), name, seconds, problem);
            auto out = entry->sound;
            TrimLocked();
            return out;
        }
        entry->making = true;
    }
    auto sound = std::make_shared<SynthSound>();
    sound->samples = Synthesizer::Render(*recipe, seconds);
    std::lock_guard lock(BankMutex());
    entry->making = false;
    entry->sound = sound;
    TrimLocked();
    MadeSignal().notify_all();
    return sound;
}

std::shared_ptr<const SynthSound> SoundBank::Made(std::string_view name, double seconds) {
    std::lock_guard lock(BankMutex());
    auto& sounds = Current().sounds;
    auto it = sounds.find({std::string(name), seconds});
    if (it == sounds.end() || !it->second->sound) {
        return nullptr;
    }
    it->second->lastAsked = ++gAsked;
    return it->second->sound;
}

bool SoundBank::MakeSome(std::string_view name, double seconds, double budgetSeconds) {
    Synthesizer::Job* job = nullptr;
    {
        std::lock_guard lock(BankMutex());
        const SynthRecipe* recipe = nullptr;
        std::string problem;
        Entry& entry = EntryLocked(name, seconds, recipe, problem);
        if (entry.sound) {
            entry.job.reset();
            return true;
        }
        if (entry.making) {
            return false;  // another thread makes it whole
        }
        if (!recipe) {
            entry.sound = ToneFor(Current(), name, seconds, problem);
            TrimLocked();
            return true;
        }
        if (!entry.job) {
            entry.job = std::make_unique<Synthesizer::Job>(*recipe, seconds);
        }
        job = entry.job.get();
    }
    if (!job->Step(budgetSeconds)) {
        return false;
    }
    auto sound = std::make_shared<SynthSound>();
    sound->samples = job->Take();
    std::lock_guard lock(BankMutex());
    Entry& entry = *Current().sounds[{std::string(name), seconds}];
    entry.job.reset();
    entry.sound = std::move(sound);
    TrimLocked();
    return true;
}

std::unique_ptr<SoundStream> SoundBank::Stream(std::string_view name, double seconds) {
    const SynthRecipe* recipe = nullptr;
    {
        std::lock_guard lock(BankMutex());
        std::string problem;
        EntryLocked(name, seconds, recipe, problem);
    }
    if (!recipe) {
        return nullptr;
    }
    return std::make_unique<SoundStream>(*recipe, seconds, Loudest(name, seconds));
}

float SoundBank::Loudest(std::string_view name, double seconds) {
    {
        std::lock_guard lock(BankMutex());
        RecipeFile& file = Current();
        const SynthRecipe* recipe = nullptr;
        std::string problem;
        Entry& entry = EntryLocked(name, seconds, recipe, problem);
        if (entry.loudestKnown) {
            return entry.loudest;
        }
        auto peak = file.peaks.find({std::string(name), seconds});
        auto key = file.keys.find(name);
        if (recipe && peak != file.peaks.end() && key != file.keys.end() &&
            peak->second.key == key->second) {
            entry.loudestKnown = true;
            entry.loudest = peak->second.loudest;
            return entry.loudest;
        }
    }
    const float loudest = FindLoudest(name, seconds);
    std::lock_guard lock(BankMutex());
    const SynthRecipe* recipe = nullptr;
    std::string problem;
    Entry& entry = EntryLocked(name, seconds, recipe, problem);
    entry.loudestKnown = true;
    entry.loudest = loudest;
    return loudest;
}

float SoundBank::FindLoudest(std::string_view name, double seconds) {
    const SynthRecipe* recipe = nullptr;
    {
        std::lock_guard lock(BankMutex());
        std::string problem;
        EntryLocked(name, seconds, recipe, problem);
    }
    return recipe ? Synthesizer::Loudest(*recipe, seconds) : 0.0f;
}

std::string SoundBank::RecipeKey(std::string_view name) {
    std::lock_guard lock(BankMutex());
    RecipeFile& file = Current();
    if (!file.recipes.count(name)) {
        return "";
    }
    auto it = file.keys.find(name);
    return it == file.keys.end() ? "" : it->second;
}

void SoundBank::KeepBytes(size_t bytes) {
    std::lock_guard lock(BankMutex());
    gKeepBytes = bytes;
    TrimLocked();
}

void SoundBank::Trim() {
    std::lock_guard lock(BankMutex());
    TrimLocked();
}

size_t SoundBank::MadeBytes() {
    std::lock_guard lock(BankMutex());
    size_t total = 0;
    for (auto& [key, e] : Current().sounds) {
        if (e->sound) {
            total += e->sound->samples.size() * sizeof(int16_t);
        }
    }
    return total;
}

std::string SoundBank::Problem(std::string_view name) {
    std::lock_guard lock(BankMutex());
    return ProblemLocked(Current(), name);
}

}  // namespace platform
