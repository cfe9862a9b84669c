// The sound's two shipped files, as a planted or hand-edited copy could be: the first byte
// chooses. Even: the clip list (assets/audio_clips.json), read as the game reads it; no
// clip may come out longer than the limit. Odd: the recipe file
// (assets/audio_recipes.json), each recipe read as the sound bank reads it (a later one may
// start from an earlier one) and every usable recipe made for a moment of sound, so that a
// recipe's bounds are what keeps the synthesiser's work short.
#include <cstdint>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/JsonReader.h"
#include "platform/synth/SynthRecipe.h"
#include "platform/synth/Synthesizer.h"

namespace {

void ClipList(std::string_view text) {
    int refused = 0;
    std::string problem;
    const int listed = platform::AudioClip::CheckList(text, "audio_clips.json", refused, problem);
    if (listed < 0 ? problem.empty() : refused > listed) {
        __builtin_trap();
    }
}

void Recipes(std::string_view text) {
    std::optional<nlohmann::json> document = platform::ReadJson(text);
    if (!document || !document->is_object() || !document->contains("recipes") ||
        !(*document)["recipes"].is_array() || (*document)["recipes"].size() > 1024) {
        return;
    }
    std::map<std::string, platform::SynthRecipe, std::less<>> known;
    for (const auto& r : (*document)["recipes"]) {
        if (!r.is_object() || !r.contains("clip") || !r["clip"].is_string()) {
            continue;
        }
        try {
            known.insert_or_assign(r["clip"].get<std::string>(),
                                   platform::SynthRecipe::FromJson(r, known));
        } catch (const std::exception&) {
            // Refused with its message: the bank plays the neutral tone.
        }
    }
    for (const auto& [name, recipe] : known) {
        const auto samples = platform::Synthesizer::Render(recipe, 0.01);
        if (samples.size() != platform::Synthesizer::SampleCount(0.01)) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    (void)fuzz::FreshDirectory();
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        ClipList(text);
    } else {
        Recipes(text);
    }
    return 0;
}
