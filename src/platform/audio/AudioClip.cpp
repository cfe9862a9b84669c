/*
 * Reads the JSON list of named sounds on first use and hands out pointers to its clips, which the
 * scene loader, mixer and device code share. A look-up takes the list mutex, picks the list of the
 * current assets folder, and reads it if that folder has not been met before. Sample requests go
 * on to the sound bank by name and length, except for a refused clip, which is answered here with
 * one shared tone. Clips named by scene data are also noted in a second list, which is emptied
 * when the device prepares a scene.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/core/AtomicFile.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/synth/Synthesizer.h"

namespace platform {

namespace {

// The list of one assets folder. Lists are kept for the process, so clips of
// a list read under another root (tests) stay valid.
struct ClipList {
    std::deque<AudioClip> clips;  // never moves an entry
    // Points into `clips`, so both are filled and cleared together; the transparent comparison
    // lets a string_view be looked up without building a string.
    std::map<std::string, AudioClip*, std::less<>> byName;
    std::string problem;
};

// Guards the lists, their first reading and the clips noted by scene data. It is not recursive, so
// a function that locks it must not be called while it is held.
std::mutex& ListMutex() {
    static std::mutex m;
    return m;
}

// Reads the list `text` (of the file `label`) into `list`; `list.problem` says why a list
// refused as a whole lists nothing.
void ReadText(ClipList& list, std::string_view text, const std::string& label) {
    try {
        JsonReadError jsonError;
        std::optional<nlohmann::json> document = ReadJson(text, &jsonError);
        if (!document) {
            throw std::runtime_error(jsonError.message);
        }
        const nlohmann::json& j = *document;
        if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
            throw std::runtime_error("expected {\"clips\": [{\"name\": ..., \"length\": ...}]}");
        }
        const auto& clips = j["clips"];
        for (size_t i = 0; i < clips.size(); ++i) {
            const auto& c = clips[i];
            const std::string at = "clips[" + std::to_string(i) + "]";
            // Both keys are present by the time the size is tested, so a size other than 2 means
            // an extra key. Any such entry refuses the whole list.
            if (!c.is_object() || !c.contains("name") || !c["name"].is_string() ||
                c["name"].get<std::string>().empty() || !c.contains("length") ||
                !c["length"].is_number() || c["length"].get<double>() < 0.0 || c.size() != 2) {
                throw std::runtime_error(at + ": expected {\"name\": text, \"length\": seconds}");
            }
            std::string name = c["name"].get<std::string>();
            if (list.byName.count(name)) {
                throw std::runtime_error(at + ": a second clip named \"" + name + "\"");
            }
            const double length = c["length"].get<double>();
            // A length of exactly 3600 passes and 4000 is refused. Written as a negation, the test
            // also catches a NaN, which the check for negative lengths lets through.
            if (!(length <= AudioClip::kMaxLength)) {
                // The rest of the list is sound: only this clip is refused, and it keeps
                // its place so that scenes naming it still load.
                std::ostringstream seconds;
                seconds << length;
                std::string why = label + ": " + at + " (\"" + name + "\"): a length of " +
                                  seconds.str() + " s is over the limit of " +
                                  std::to_string(static_cast<int>(AudioClip::kMaxLength)) + " s";
                Log::Error("audio clips: " + why + "; a neutral tone plays in its place");
                // The text argument selects the constructor for refused clips. `why` is moved from
                // here, so the log line has to come first.
                list.clips.emplace_back(name, std::move(why));
            } else {
                list.clips.emplace_back(name, length);
            }
            list.byName[name] = &list.clips.back();
        }
    } catch (const std::exception& e) {
        // A list counts whole or not at all: an error at clips[2] also drops clips[0] and
        // clips[1]. No pointer to them has been given out yet, as callers get the list only after
        // reading ends.
        list.clips.clear();
        list.byName.clear();
        list.problem = label + ": " + e.what();
    }
}

void Read(ClipList& list, const std::filesystem::path& file) {
    std::string error;
    auto text = ReadWholeFile(file, &error);
    if (!text) {
        list.problem = file.string() + ": " + (error.empty() ? "no such file" : error);
    } else {
        ReadText(list, *text, file.string());
    }
    if (!list.problem.empty()) {
        Log::Error("audio clips: " + list.problem + "; no clip is listed");
    }
}

// Call with ListMutex held. The folder is asked for each time, so a changed root selects another
// list. A list that failed to read stays in the map with its problem and is not read again.
ClipList& Current() {
    static std::map<std::string, ClipList> lists;
    const auto file = Paths::Assets() / "audio_clips.json";
    auto [it, made] = lists.try_emplace(file.lexically_normal().string());
    if (made) {
        Read(it->second, file);
    }
    return it->second;
}

// The neutral tone of a refused clip, made once for the process.
const std::shared_ptr<const SynthSound>& StandIn() {
    static const std::shared_ptr<const SynthSound> sound = std::make_shared<const SynthSound>(
        SynthSound{Synthesizer::NeutralTone(AudioClip::kStandInLength), true});
    return sound;
}

}  // namespace

std::shared_ptr<const SynthSound> AudioClip::Sound() const {
    if (!refused_.empty()) {
        return StandIn();
    }
    return SoundBank::Get(name_, length_);
}

std::shared_ptr<const SynthSound> AudioClip::MadeSound() const {
    if (!refused_.empty()) {
        return StandIn();
    }
    return SoundBank::Made(name_, length_);
}

bool AudioClip::MakeSome(double budgetSeconds) const {
    if (!refused_.empty()) {
        // Nothing is left to make, so a caller looping until true moves on.
        return true;
    }
    return SoundBank::MakeSome(name_, length_, budgetSeconds);
}

std::unique_ptr<SoundStream> AudioClip::OpenStream() const {
    if (!refused_.empty()) {
        // The mixer then falls back on the clip's whole sound, which is the tone.
        return nullptr;
    }
    return SoundBank::Stream(name_, length_);
}

const AudioClip* AudioClip::Find(std::string_view name) {
    std::lock_guard lock(ListMutex());
    auto& m = Current().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

std::vector<const AudioClip*> AudioClip::All() {
    std::lock_guard lock(ListMutex());
    std::vector<const AudioClip*> out;
    for (auto& c : Current().clips) {
        out.push_back(&c);
    }
    return out;
}

const AudioClip* AudioClip::Define(std::string_view name, double seconds) {
    std::lock_guard lock(ListMutex());
    ClipList& list = Current();
    if (auto it = list.byName.find(name); it != list.byName.end()) {
        // Changed in place, so pointers handed out earlier see the new length; clearing the
        // refusal sends later requests to the sound bank.
        it->second->length_ = seconds;
        it->second->refused_.clear();
        return it->second;
    }
    list.clips.emplace_back(std::string(name), seconds);
    list.byName[std::string(name)] = &list.clips.back();
    return &list.clips.back();
}

int AudioClip::CheckList(std::string_view text, const std::string& label, int& refused,
                         std::string& problem) {
    // A local list needs no lock and leaves the game's own untouched. Clips of 2 s and 4000 s
    // return 2 with `refused` 1; an empty array returns 0, not -1.
    ClipList list;
    ReadText(list, text, label);
    problem = list.problem;
    refused = 0;
    for (const AudioClip& clip : list.clips) {
        refused += clip.refused_.empty() ? 0 : 1;
    }
    return problem.empty() ? static_cast<int>(list.clips.size()) : -1;
}

std::string AudioClip::ListProblem() {
    std::lock_guard lock(ListMutex());
    return Current().problem;
}

namespace {
std::vector<const AudioClip*>& Named() {
    static std::vector<const AudioClip*> named;
    return named;
}
}  // namespace

std::vector<const AudioClip*> AudioClip::TakeNamed() {
    std::lock_guard lock(ListMutex());
    return std::exchange(Named(), {});
}

bool FieldTraits<const AudioClip*>::Read(const nlohmann::json& j, const AudioClip*& out,
                                         FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail(std::string("expected ") + kKind + ", got " + DescribeJson(j));
        return false;
    }
    const std::string name = j.get<std::string>();
    // Find has released the mutex by the time it is locked below to note the clip.
    if (const AudioClip* clip = AudioClip::Find(name)) {
        out = clip;
        std::lock_guard lock(ListMutex());
        if (std::find(Named().begin(), Named().end(), clip) == Named().end()) {
            Named().push_back(clip);
        }
        return true;
    }
    // Fetched so that a broken list is not mistaken for a misspelt name; `out` keeps its old value
    // on failure.
    std::string problem = AudioClip::ListProblem();
    ctx.Fail("unknown audio clip \"" + name + "\" (not listed in assets/audio_clips.json" +
             (problem.empty() ? ")" : "; the list could not be read: " + problem + ")"));
    return false;
}

}  // namespace platform
