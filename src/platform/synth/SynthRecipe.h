#pragma once
// A recipe for one clip's sound, read from assets/audio_recipes.json (the
// format is told in docs/audio.md). A recipe is a list of layers (a noise or
// an oscillator through a filter and an envelope, placed in the clip or
// struck several times) or a piece of music (parts playing step patterns over
// a chord progression). Times in a layer's curves are fractions of the span
// the layer sounds in; the clip's length itself comes from the clip list.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A piecewise-linear curve over t in [0, 1]; one point is a constant.
struct SynthCurve {
    std::vector<std::pair<float, float>> points;  // (t, value), t rising

    float Eval(float t) const;
    bool Empty() const { return points.empty(); }
    static SynthCurve Constant(float v) { return SynthCurve{{{0.0f, v}}}; }
};

enum class SynthWave { Sine, Triangle, Saw, Square, Noise, Pink, Brown };
enum class SynthFilter { None, Lowpass, Highpass, Bandpass };

struct SynthLayer {
    SynthWave wave = SynthWave::Sine;
    SynthCurve freq = SynthCurve::Constant(440.0f);  // Hz
    float pulseWidth = 0.5f;                         // square waves, 0 to 1
    float vibratoRate = 0.0f, vibratoDepth = 0.0f;   // Hz, semitones
    float jitterRate = 0.0f, jitterDepth = 0.0f;     // Hz, semitones (smoothed random)
    float amRate = 0.0f, amDepth = 0.0f;             // Hz, 0 to 1
    SynthFilter filter = SynthFilter::None;
    SynthCurve cutoff = SynthCurve::Constant(1000.0f);  // Hz
    float q = 0.707f;
    SynthCurve env = SynthCurve::Constant(1.0f);  // amplitude over the span
    float attack = 0.004f, release = 0.01f;       // seconds of edge fades
    float gain = 1.0f;
    float drive = 0.0f;            // soft saturation, 0 (clean) upwards
    float from = 0.0f, to = 1.0f;  // fractions of the clip the layer may sound in
    // Hits: count copies of span `hitLength` seconds, every `hitEvery` seconds
    // from `from`, or at seeded random places inside [from, to] when hitEvery is 0.
    int hits = 0;
    float hitEvery = 0.0f, hitLength = 0.1f;
    float hitPitchSpread = 0.0f;  // semitones either way
    float hitGainSpread = 0.0f;   // 0 to 1: how much quieter a hit may be
};

struct SynthPart {
    std::string steps;          // one bar: '.' rest, 'x' root, '0'-'6' chord tone, 'r' random tone
    std::string phrases = "1";  // '1' plays, '0' rests, per phrase in turn
    int octave = 0;
    bool pitched = true;     // false: the voice's own frequency (drums)
    bool chord = false;      // every hit plays the triad
    float noteSteps = 1.0f;  // note length in steps
    SynthLayer voice;
};

struct SynthMusic {
    float bpm = 100.0f;  // beats of a 4-beat bar; the bar is fitted to the clip length
    int root = 57;       // MIDI note of the key's root
    std::vector<int> scale{0, 2, 3, 5, 7, 8, 10};
    std::vector<int> chords{0};  // scale degrees of the progression's chords
    int barsPerChord = 1;
    std::vector<SynthPart> parts;
};

struct SynthRecipe {
    uint32_t seed = 1;
    float peak = 0.8f;   // the sound is scaled so its loudest sample is this
    float pitch = 1.0f;  // multiplies every frequency and cutoff
    std::vector<SynthLayer> layers;
    bool isMusic = false;
    SynthMusic music;

    // Reads the recipe `j`; `known` gives the recipes read so far, for
    // "base". Throws std::runtime_error naming the member at fault.
    static SynthRecipe FromJson(const nlohmann::json& j,
                                const std::map<std::string, SynthRecipe, std::less<>>& known);
};

}  // namespace platform
