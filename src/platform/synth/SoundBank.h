#pragma once
// The made sounds of the game's clips. Recipes are read from
// assets/audio_recipes.json ({"recipes": [{"clip": name, ...}]}, told in
// docs/audio.md) at the first request; a clip's sound is made from its
// recipe the first time it is asked for and kept for the whole process, so
// references to it never dangle. Any thread may ask; a sound is made once.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SynthSound {
    std::vector<int16_t> samples;  // mono, Synthesizer::kSampleRate per second
    bool standIn = false;          // true: the neutral tone, for want of a usable recipe
};

class SoundBank {
  public:
    // The sound of the clip `name`, `seconds` long. A clip without a usable
    // recipe sounds the neutral tone, and the log gets one error naming it.
    static const SynthSound& Get(std::string_view name, double seconds);
    // Why the clip `name` has no usable recipe, or "" when it has one.
    static std::string Problem(std::string_view name);
    // The sound if it has been made, else null; never makes it.
    static const SynthSound* Made(std::string_view name, double seconds);
    // Works on the sound for about `budgetSeconds` of wall time, going on
    // where the last call stopped; true once it is made (Get then returns it
    // at once). For a host with one thread whose frames must not wait; one
    // thread at a time makes a given sound so.
    static bool MakeSome(std::string_view name, double seconds, double budgetSeconds);
    // Makes the sounds of every given clip now, on the calling thread, so
    // that later requests (a live game's first Play) do not wait.
    static void Prepare(const std::vector<std::pair<std::string, double>>& clips);
};

}  // namespace platform
