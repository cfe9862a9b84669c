// The per-process cache of made sounds. What it guarantees:
// - one recipe file per assets folder, read once (tests switch folders);
// - a sound is made once per (clip, length), outside the cache's lock, so a
//   long music track being made never holds up requests for other clips;
// - every entry lives in a std::map node for the process: the reference Get
//   returns never dangles;
// - a clip without a usable recipe logs one error naming it, the first time.
#include "platform/synth/SoundBank.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/synth/SynthRecipe.h"
#include "platform/synth/Synthesizer.h"

namespace platform {

namespace {

struct Entry {
    std::once_flag made;
    SynthSound sound;
    std::atomic<bool> ready{false};
    // A sound being made a stretch at a time (MakeSome), under the bank's lock.
    std::unique_ptr<Synthesizer::Job> job;
};

struct RecipeFile {
    std::map<std::string, SynthRecipe, std::less<>> recipes;
    std::map<std::string, std::string, std::less<>> problems;  // clip -> why its recipe is unusable
    std::string fileProblem;
    std::map<std::pair<std::string, double>, std::unique_ptr<Entry>> sounds;
};

std::mutex& BankMutex() {
    static std::mutex m;
    return m;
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
    recipe = nullptr;
    if (auto it = file.recipes.find(name); it != file.recipes.end()) {
        recipe = &it->second;  // map nodes never move; recipes are never changed after reading
    } else {
        problem = ProblemLocked(file, name);
    }
    return *slot;
}

}  // namespace

const SynthSound& SoundBank::Get(std::string_view name, double seconds) {
    Entry* entry = nullptr;
    const SynthRecipe* recipe = nullptr;
    std::string problem;
    {
        std::lock_guard lock(BankMutex());
        entry = &EntryLocked(name, seconds, recipe, problem);
    }
    std::call_once(entry->made, [&] {
        if (recipe) {
            entry->sound.samples = Synthesizer::Render(*recipe, seconds);
            return;
        }
        Log::Error("audio recipes: clip \"" + std::string(name) + "\": " + problem +
                   "; a neutral tone plays in its place");
        entry->sound.samples = Synthesizer::NeutralTone(seconds);
        entry->sound.standIn = true;
    });
    entry->ready.store(true, std::memory_order_release);
    return entry->sound;
}

const SynthSound* SoundBank::Made(std::string_view name, double seconds) {
    std::lock_guard lock(BankMutex());
    auto& sounds = Current().sounds;
    auto it = sounds.find({std::string(name), seconds});
    if (it == sounds.end() || !it->second->ready.load(std::memory_order_acquire)) {
        return nullptr;
    }
    return &it->second->sound;
}

bool SoundBank::MakeSome(std::string_view name, double seconds, double budgetSeconds) {
    Synthesizer::Job* job = nullptr;
    Entry* entry = nullptr;
    {
        std::lock_guard lock(BankMutex());
        const SynthRecipe* recipe = nullptr;
        std::string problem;
        entry = &EntryLocked(name, seconds, recipe, problem);
        if (entry->ready.load(std::memory_order_acquire)) {
            return true;
        }
        if (recipe) {
            if (!entry->job) {
                entry->job = std::make_unique<Synthesizer::Job>(*recipe, seconds);
            }
            job = entry->job.get();
        }
    }
    if (!job) {
        Get(name, seconds);  // no recipe: the neutral tone, made at once, and its error
        return true;
    }
    if (!job->Step(budgetSeconds)) {
        return false;
    }
    std::call_once(entry->made, [&] { entry->sound.samples = job->Take(); });
    {
        std::lock_guard lock(BankMutex());
        entry->job.reset();
    }
    entry->ready.store(true, std::memory_order_release);
    return true;
}

std::string SoundBank::Problem(std::string_view name) {
    std::lock_guard lock(BankMutex());
    return ProblemLocked(Current(), name);
}

void SoundBank::Prepare(const std::vector<std::pair<std::string, double>>& clips) {
    for (const auto& [name, seconds] : clips) {
        Get(name, seconds);
    }
}

}  // namespace platform
