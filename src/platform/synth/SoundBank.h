#pragma once
// The made sounds of the game's clips. Recipes are read from
// assets/audio_recipes.json ({"recipes": [{"clip": name, ...}]}, told in
// docs/audio.md) at the first request. A short clip's sound is made whole the
// first time it is asked for and shared by whoever holds it; the bank keeps
// the sounds nobody holds, the least recently asked for going first, up to a
// bound (KeepBytes), so memory follows what the scenes play, not the clip
// list. A long clip (music) is played from a SoundStream, made a block at a
// time as it is heard. Any thread may ask; a sound is made once at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SoundStream;

struct SynthSound {
    std::vector<int16_t> samples;  // mono, Synthesizer::kSampleRate per second
    bool standIn = false;          // true: the neutral tone, for want of a usable recipe
};

class SoundBank {
  public:
    // Clips at least this long (seconds) are streamed rather than made whole.
    static constexpr double kStreamSeconds = 20.0;
    // What the bank keeps of sounds nobody holds, unless told otherwise.
    static constexpr size_t kDefaultKeepBytes = size_t{16} << 20;

    // The sound of the clip `name`, `seconds` long, made now on this thread
    // unless it is kept (another thread making it: waits for that one). A
    // clip without a usable recipe sounds the neutral tone, and the log gets
    // one error naming it. Holding the pointer keeps the sound.
    static std::shared_ptr<const SynthSound> Get(std::string_view name, double seconds);
    // Why the clip `name` has no usable recipe, or "" when it has one.
    static std::string Problem(std::string_view name);
    // The sound if it is made and kept, else null; never makes it.
    static std::shared_ptr<const SynthSound> Made(std::string_view name, double seconds);
    // Works on the sound for about `budgetSeconds` of wall time, going on
    // where the last call stopped; true once it is made (Get then returns it
    // at once). For a host with one thread whose frames must not wait; one
    // thread at a time makes a given sound so.
    static bool MakeSome(std::string_view name, double seconds, double budgetSeconds);

    // A stream of the clip's samples, the very ones Get would make, for a
    // long clip; null when the clip has no usable recipe (Get gives its tone).
    static std::unique_ptr<SoundStream> Stream(std::string_view name, double seconds);
    // The loudest unscaled sample of the clip's recipe (what its sound is
    // scaled by): from assets/audio_peaks.json when that lists the recipe as
    // it stands, else found now (a second or so for a long track) and kept.
    static float Loudest(std::string_view name, double seconds);
    // Loudest() found anew, never from the file (the file's maker and check).
    static float FindLoudest(std::string_view name, double seconds);
    // What identifies the clip's recipe as it stands (its text and its
    // base's), as the peaks file names it; "" without a usable recipe.
    static std::string RecipeKey(std::string_view name);

    // Sets how many bytes of sounds nobody holds the bank keeps; more are let
    // go at once, least recently asked for first.
    static void KeepBytes(size_t bytes);
    // Lets go at once of what the bank keeps beyond its bound (after holders
    // let go of many sounds together, as at a scene's end).
    static void Trim();
    // Bytes of every made sound the bank has now, held or kept.
    static size_t MadeBytes();
};

}  // namespace platform
