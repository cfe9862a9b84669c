// dinopark_peaks: writes assets/audio_peaks.json, the loudness by which each
// long clip's sound is scaled, so that a streamed clip (music) sounds from
// its first block instead of after a pass over the whole track.
//
//   dinopark_peaks [--check]
//
// With --check it writes nothing and fails when the file on disk gives a
// recipe as it stands another figure than the recipe makes. A clip the file
// misses, or lists for a recipe since changed, is only noted: the game then
// finds that peak itself when the clip first plays, which costs time, not
// sound.
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"
#include "platform/synth/SoundBank.h"

int main(int argc, char** argv) {
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
        } else {
            std::fprintf(stderr, "usage: dinopark_peaks [--check]\n");
            return 2;
        }
    }
    using platform::SoundBank;
    nlohmann::json peaks = nlohmann::json::array();
    for (const platform::AudioClip* clip : platform::AudioClip::All()) {
        const std::string key = SoundBank::RecipeKey(clip->Name());
        if (!clip->Streams() || key.empty()) {
            continue;
        }
        peaks.push_back({{"clip", clip->Name()},
                         {"length", clip->Length()},
                         {"recipe", key},
                         {"loudest", SoundBank::FindLoudest(clip->Name(), clip->Length())}});
    }
    const std::string text = nlohmann::json{{"peaks", peaks}}.dump(1) + "\n";
    const auto file = platform::Paths::Assets() / "audio_peaks.json";
    if (check) {
        std::string error;
        const auto onDisk = platform::ReadWholeFile(file, &error);
        const auto listed = nlohmann::json::parse(onDisk ? *onDisk : "{}", nullptr, false);
        if (listed.is_discarded() || !listed.contains("peaks") || !listed["peaks"].is_array()) {
            std::fprintf(stderr, "%s cannot be read: run dinopark_peaks\n", file.string().c_str());
            return 1;
        }
        int wrong = 0, stale = 0;
        for (const auto& p : peaks) {
            bool found = false;
            for (const auto& l : listed["peaks"]) {
                if (l.value("clip", "") == p["clip"] && l.value("length", -1.0) == p["length"] &&
                    l.value("recipe", "") == p["recipe"]) {
                    found = true;
                    if (l.value("loudest", -1.0f) != p["loudest"].get<float>()) {
                        std::fprintf(stderr, "%s: %s gives %s, its recipe makes %s\n",
                                     file.string().c_str(), p["clip"].dump().c_str(),
                                     l["loudest"].dump().c_str(), p["loudest"].dump().c_str());
                        ++wrong;
                    }
                }
            }
            stale += !found;
        }
        if (stale > 0) {
            std::printf(
                "%s: %d clips missing or for older recipes (found when first played; "
                "run dinopark_peaks to list them)\n",
                file.string().c_str(), stale);
        }
        if (wrong > 0) {
            return 1;
        }
        std::printf("%s: every listed peak as its recipe makes it\n", file.string().c_str());
        return 0;
    }
    std::string error;
    if (!platform::WriteFileAtomically(file, text, &error)) {
        std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %zu peaks\n", file.string().c_str(), peaks.size());
    return 0;
}
