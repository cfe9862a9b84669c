// Reading recipes. Every member is checked: an unknown member, a value of
// the wrong kind or out of range throws with the member's name, so a typo in
// the recipe file is one clear message instead of a quietly different sound.
#include "platform/synth/SynthRecipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace platform {

// Turns one JSON recipe into a checked SynthRecipe, and evaluates the curves such a recipe holds.
// FromJson starts from the defaults or from a copy of a base recipe, then lets Layer or Music fill
// in the sound; Music reads its parts through Part, which reads its voice with Layer again, so a
// voice obeys the same limits as a layer. The readers extend a `where` path on the way down, so
// that Fail can name the exact place, such as music.parts[2].voice.freq. A field is written only
// when its member is present, so the header's defaults stand for whatever is left out.
float SynthCurve::Eval(float t) const {
    if (points.empty()) {
        return 0.0f;
    }
    // Outside its points a curve holds its end values, so a list need not begin at t 0 or end at t
    // 1.
    if (t <= points.front().first) {
        return points.front().second;
    }
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [t1, v1] = points[i];
        if (t <= t1) {
            const auto& [t0, v0] = points[i - 1];
            const float span = t1 - t0;
            // Here t0 < t <= t1. With points (0, 100) and (0.5, 300), t = 0.25 gives 100 + 200 *
            // 0.25 / 0.5 = 200.
            return span > 0.0f ? v0 + (v1 - v0) * (t - t0) / span : v1;
        }
    }
    return points.back().second;
}

namespace {

using nlohmann::json;

// Bounds on a recipe's work: a sound costs its length times its layers, and every sample
// looks its curves up, so neither may grow without end (the shipped recipes use at most
// 7 layers, 5 points, 6 parts and 16 steps).
constexpr size_t kMaxLayers = 32;
// Eval searches from the first point, and Voice evaluates its curves anew for each block, so this
// bounds that search.
constexpr size_t kMaxCurvePoints = 32;
constexpr size_t kMaxParts = 16;
// Also the limit on the length of a part's phrases.
constexpr size_t kMaxSteps = 256;
constexpr size_t kMaxListEntries = 64;     // scale degrees, chords
constexpr float kMaxHitSeconds = 3600.0f;  // a layer's hits together
// Notes sounding at once in a piece, at most: each part's note length in steps, three for
// a chord (the shipped music reaches 75).
constexpr float kMaxMusicVoices = 256.0f;

// Stream formatting keeps the limits in messages short: 0.5 prints as 0.5, where std::to_string
// would give 0.500000.
std::string Text(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Being noreturn lets Wave end in a Fail without a return value, and lets callers read on as if
// the check had passed.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Call this before reading members: it also establishes that `j` is an object, which the lookups
// by key that follow depend on.
void CheckMembers(const json& j, const std::string& where,
                  std::initializer_list<const char*> allowed) {
    if (!j.is_object()) {
        Fail(where, "expected an object");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(allowed.begin(), allowed.end(),
                         [&](const char* a) { return it.key() == a; })) {
            Fail(where, "unknown member \"" + it.key() + "\"");
        }
    }
}

float Number(const json& j, const std::string& where, float lo, float hi) {
    if (!j.is_number()) {
        Fail(where, "expected a number");
    }
    const double v = j.get<double>();
    // Checked as a double, before narrowing to float, so the comparison sees the value as it was
    // read.
    if (!std::isfinite(v) || v < lo || v > hi) {
        Fail(where, "expected a number from " + Text(lo) + " to " + Text(hi));
    }
    return static_cast<float>(v);
}

// Sets `out` from member `key` of `j` when it is there.
void OptionalNumber(const json& j, const char* key, const std::string& where, float lo, float hi,
                    float& out) {
    // A member set to null counts as present and fails as not a number; only leaving it out keeps
    // the value already in `out`.
    if (j.contains(key)) {
        out = Number(j[key], where + "." + key, lo, hi);
    }
}

void OptionalBool(const json& j, const char* key, const std::string& where, bool& out) {
    if (!j.contains(key)) {
        return;
    }
    if (!j[key].is_boolean()) {
        Fail(where + "." + key, "expected true or false");
    }
    out = j[key].get<bool>();
}

int Integer(const json& j, const std::string& where, int lo, int hi) {
    // The type test must come first, since get on a string would throw the library's own error
    // without the path. A number written 3.0 is refused because JSON holds it as a float, and
    // 5000000000 is refused before the cast could cut it down to an int.
    if (!j.is_number_integer() || j.get<long long>() < lo || j.get<long long>() > hi) {
        Fail(where,
             "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return static_cast<int>(j.get<long long>());
}

// A number, or [[t, v], ...] with t from 0 to 1 rising.
SynthCurve Curve(const json& j, const std::string& where, float lo, float hi) {
    if (j.is_number()) {
        return SynthCurve::Constant(Number(j, where, lo, hi));
    }
    if (!j.is_array() || j.empty()) {
        Fail(where, "expected a number or a list of [t, value] points");
    }
    if (j.size() > kMaxCurvePoints) {
        Fail(where, "a curve has at most " + std::to_string(kMaxCurvePoints) + " points, not " +
                        std::to_string(j.size()));
    }
    SynthCurve c;
    // Below the lowest t allowed, so the first point passes the order check.
    float last = -1.0f;
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!j[i].is_array() || j[i].size() != 2) {
            Fail(at, "expected [t, value]");
        }
        const float t = Number(j[i][0], at + "[0]", 0.0f, 1.0f);
        // Equal t is allowed and makes a jump: with (0, 1), (0.5, 1), (0.5, 0), Eval gives 1 at t
        // = 0.5 and 0 just after it.
        if (t < last) {
            Fail(at, "points must come in rising t");
        }
        last = t;
        c.points.emplace_back(t, Number(j[i][1], at + "[1]", lo, hi));
    }
    return c;
}

SynthWave Wave(const json& j, const std::string& where) {
    static const std::pair<const char*, SynthWave> kNames[] = {
        {"sine", SynthWave::Sine},     {"triangle", SynthWave::Triangle}, {"saw", SynthWave::Saw},
        {"square", SynthWave::Square}, {"noise", SynthWave::Noise},       {"pink", SynthWave::Pink},
        {"brown", SynthWave::Brown}};
    if (j.is_string()) {
        for (const auto& [name, w] : kNames) {
            if (j.get<std::string>() == name) {
                return w;
            }
        }
    }
    Fail(where, "expected one of sine, triangle, saw, square, noise, pink, brown");
}

// Applies to the recipe's own numbers; pitch multiplies them later, and Voice then holds the
// oscillator's frequency to 0.49 of the sample rate.
constexpr float kMaxHz = 20000.0f;

SynthLayer Layer(const json& j, const std::string& where) {
    CheckMembers(j, where,
                 {"wave", "freq", "pulseWidth", "vibrato", "jitter", "am", "filter", "env",
                  "attack", "release", "gain", "drive", "from", "to", "hits"});
    SynthLayer l;
    if (!j.contains("wave")) {
        Fail(where, "a layer needs a \"wave\"");
    }
    l.wave = Wave(j["wave"], where + ".wave");
    if (j.contains("freq")) {
        // In a pitched music part the note's frequency takes the place of this curve.
        l.freq = Curve(j["freq"], where + ".freq", 1.0f, kMaxHz);
    }
    OptionalNumber(j, "pulseWidth", where, 0.01f, 0.99f, l.pulseWidth);
    // Reads a {rate, depth} pair into two fields of the layer; either may be left out and keeps
    // its default of 0.
    auto rateDepth = [&](const char* key, float& rate, float& depth, float maxDepth) {
        if (!j.contains(key)) {
            return;
        }
        const std::string at = where + "." + key;
        CheckMembers(j[key], at, {"rate", "depth"});
        OptionalNumber(j[key], "rate", at, 0.0f, 200.0f, rate);
        OptionalNumber(j[key], "depth", at, 0.0f, maxDepth, depth);
    };
    rateDepth("vibrato", l.vibratoRate, l.vibratoDepth, 24.0f);
    rateDepth("jitter", l.jitterRate, l.jitterDepth, 24.0f);
    // Depth stops at 1 because Voice multiplies the amplitude by 1 - depth * (0 to 1), which would
    // turn negative beyond that. With depth 0.4 and rate 0 the factor stays at 1 - 0.4 * 0.5 =
    // 0.8.
    rateDepth("am", l.amRate, l.amDepth, 1.0f);
    if (j.contains("filter")) {
        const std::string at = where + ".filter";
        CheckMembers(j["filter"], at, {"type", "cutoff", "q"});
        const json& f = j["filter"];
        const std::string type =
            f.contains("type") && f["type"].is_string() ? f["type"].get<std::string>() : "";
        if (type == "lowpass") {
            l.filter = SynthFilter::Lowpass;
        } else if (type == "highpass") {
            l.filter = SynthFilter::Highpass;
        } else if (type == "bandpass") {
            l.filter = SynthFilter::Bandpass;
        } else {
            Fail(at + ".type", "expected lowpass, highpass or bandpass");
        }
        if (!f.contains("cutoff")) {
            Fail(at, "a filter needs a \"cutoff\"");
        }
        l.cutoff = Curve(f["cutoff"], at + ".cutoff", 10.0f, kMaxHz);
        OptionalNumber(f, "q", at, 0.1f, 30.0f, l.q);
    }
    if (j.contains("env")) {
        // Values above 1 boost the layer. Voice multiplies this curve by the attack and release
        // fades rather than replacing them.
        l.env = Curve(j["env"], where + ".env", 0.0f, 4.0f);
    }
    // The fades are not compared with the sound's length, which is unknown here; where they
    // overlap in a short strike, EdgeFade takes the smaller of the two.
    OptionalNumber(j, "attack", where, 0.0f, 60.0f, l.attack);
    OptionalNumber(j, "release", where, 0.0f, 60.0f, l.release);
    OptionalNumber(j, "gain", where, 0.0f, 16.0f, l.gain);
    OptionalNumber(j, "drive", where, 0.0f, 50.0f, l.drive);
    OptionalNumber(j, "from", where, 0.0f, 1.0f, l.from);
    OptionalNumber(j, "to", where, 0.0f, 1.0f, l.to);
    // Tested once both are read, since either may still be its default: "from" 0.5 alone pairs
    // with "to" 1. Equal values pass and leave the layer silent.
    if (l.to < l.from) {
        Fail(where, "\"to\" comes before \"from\"");
    }
    if (j.contains("hits")) {
        const std::string at = where + ".hits";
        const json& h = j["hits"];
        CheckMembers(h, at, {"count", "every", "length", "pitchSpread", "gainSpread"});
        if (!h.contains("count")) {
            Fail(at, "hits need a \"count\"");
        }
        // At least 1, because hits of 0, the default, means one strike lasting from "from" to
        // "to".
        l.hits = Integer(h["count"], at + ".count", 1, 4096);
        OptionalNumber(h, "every", at, 0.0f, 600.0f, l.hitEvery);
        OptionalNumber(h, "length", at, 0.001f, 600.0f, l.hitLength);
        OptionalNumber(h, "pitchSpread", at, 0.0f, 48.0f, l.hitPitchSpread);
        OptionalNumber(h, "gainSpread", at, 0.0f, 1.0f, l.hitGainSpread);
        // Uses the length after defaults: 4096 hits at the default 0.1 s come to 409.6 s and pass,
        // while 4096 hits of 1 s exceed 3600 s and fail.
        if (static_cast<float>(l.hits) * l.hitLength > kMaxHitSeconds) {
            Fail(at, "the hits sound " + Text(static_cast<float>(l.hits) * l.hitLength) +
                         " s together, more than " + Text(kMaxHitSeconds) + " s");
        }
    }
    return l;
}

SynthPart Part(const json& j, const std::string& where) {
    CheckMembers(j, where,
                 {"steps", "phrases", "octave", "pitched", "chord", "noteSteps", "voice"});
    SynthPart p;
    // An empty text must not pass, as MusicStrikes divides the bar by the number of steps.
    if (!j.contains("steps") || !j["steps"].is_string() || j["steps"].get<std::string>().empty()) {
        Fail(where + ".steps", "expected a text of steps, one bar");
    }
    p.steps = j["steps"].get<std::string>();
    if (p.steps.size() > kMaxSteps) {
        Fail(where + ".steps", "a bar has at most " + std::to_string(kMaxSteps) + " steps");
    }
    for (char c : p.steps) {
        if (c != '.' && c != 'x' && c != 'r' && !(c >= '0' && c <= '6')) {
            Fail(where + ".steps", std::string("unknown step '") + c + "' (use . x r 0-6)");
        }
    }
    if (j.contains("phrases")) {
        // Emptiness is refused because MusicStrikes takes the phrase number modulo this length.
        // "110" plays two phrases, rests for one and repeats; a phrase is one pass through the
        // chords.
        if (!j["phrases"].is_string() || j["phrases"].get<std::string>().empty() ||
            j["phrases"].get<std::string>().find_first_not_of("01") != std::string::npos) {
            Fail(where + ".phrases", "expected a text of 0 and 1");
        }
        if (j["phrases"].get<std::string>().size() > kMaxSteps) {
            Fail(where + ".phrases", "at most " + std::to_string(kMaxSteps) + " phrases");
        }
        p.phrases = j["phrases"].get<std::string>();
    }
    if (j.contains("octave")) {
        p.octave = Integer(j["octave"], where + ".octave", -4, 4);
    }
    OptionalBool(j, "pitched", where, p.pitched);
    OptionalBool(j, "chord", where, p.chord);
    OptionalNumber(j, "noteSteps", where, 0.05f, 256.0f, p.noteSteps);
    if (!j.contains("voice")) {
        Fail(where, "a part needs a \"voice\"");
    }
    // MusicStrikes sets each note's start and span from the step pattern, so the voice's "from",
    // "to" and "hits" are checked here but do not place notes.
    p.voice = Layer(j["voice"], where + ".voice");
    return p;
}

SynthMusic Music(const json& j, const std::string& where) {
    CheckMembers(j, where, {"bpm", "root", "scale", "chords", "barsPerChord", "parts"});
    SynthMusic m;
    OptionalNumber(j, "bpm", where, 20.0f, 300.0f, m.bpm);
    if (j.contains("root")) {
        m.root = Integer(j["root"], where + ".root", 12, 108);
    }
    auto intList = [&](const char* key, std::vector<int>& out, int lo, int hi) {
        if (!j.contains(key)) {
            return;
        }
        const std::string at = where + "." + key;
        // Both lists must have an entry, since MusicStrikes divides by the size of the scale and
        // of the chord list.
        if (!j[key].is_array() || j[key].empty()) {
            Fail(at, "expected a list of whole numbers");
        }
        if (j[key].size() > kMaxListEntries) {
            Fail(at, "at most " + std::to_string(kMaxListEntries) + " entries");
        }
        // The vectors arrive holding their defaults; without this the recipe's entries would be
        // added after them.
        out.clear();
        for (size_t i = 0; i < j[key].size(); ++i) {
            out.push_back(Integer(j[key][i], at + "[" + std::to_string(i) + "]", lo, hi));
        }
    };
    intList("scale", m.scale, 0, 11);
    // Degrees count scale steps and may run past either end of the scale. With the default
    // seven-note scale, degree -1 becomes entry 6 one octave down: -12 + 10, two semitones below
    // the root.
    intList("chords", m.chords, -14, 14);
    if (j.contains("barsPerChord")) {
        m.barsPerChord = Integer(j["barsPerChord"], where + ".barsPerChord", 1, 16);
    }
    if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty()) {
        Fail(where + ".parts", "expected a list of parts");
    }
    if (j["parts"].size() > kMaxParts) {
        Fail(where + ".parts", "a piece has at most " + std::to_string(kMaxParts) + " parts, not " +
                                   std::to_string(j["parts"].size()));
    }
    for (size_t i = 0; i < j["parts"].size(); ++i) {
        m.parts.push_back(Part(j["parts"][i], where + ".parts[" + std::to_string(i) + "]"));
    }
    // Counts as if each step struck a note: one lasting 16 steps then overlaps 15 others, so a
    // chord part with noteSteps 16 adds 48 and a single-note part with 2 adds 2, making 50. Rests
    // in the pattern do not lower the figure.
    float voices = 0.0f;
    for (const SynthPart& p : m.parts) {
        voices += p.noteSteps * (p.chord ? 3.0f : 1.0f);
    }
    if (voices > kMaxMusicVoices) {
        Fail(where + ".parts", "up to " + Text(voices) + " notes would sound at once, more than " +
                                   Text(kMaxMusicVoices) + " (shorter noteSteps or fewer parts)");
    }
    return m;
}

}  // namespace

SynthRecipe SynthRecipe::FromJson(const json& j,
                                  const std::map<std::string, SynthRecipe, std::less<>>& known) {
    // "clip" and "comment" are accepted but not read here.
    CheckMembers(j, "recipe",
                 {"clip", "base", "seed", "peak", "pitch", "layers", "music", "comment"});
    SynthRecipe r;
    if (j.contains("base")) {
        if (!j["base"].is_string()) {
            Fail("base", "expected the name of a recipe above this one");
        }
        auto it = known.find(j["base"].get<std::string>());
        if (it == known.end()) {
            Fail("base", "no recipe \"" + j["base"].get<std::string>() + "\" above this one");
        }
        // Copies the whole base, sound included, so the members below override it one by one and
        // leave the entry in `known` unchanged.
        r = it->second;
    }
    if (j.contains("seed")) {
        r.seed = static_cast<uint32_t>(Integer(j["seed"], "seed", 0, 1 << 30));
    }
    if (j.contains("peak")) {
        r.peak = Number(j["peak"], "peak", 0.0f, 1.0f);
    }
    if (j.contains("pitch")) {
        // Replaces the base's pitch rather than multiplying it: 1.5 over a base of 2 gives 1.5.
        r.pitch = Number(j["pitch"], "pitch", 0.05f, 20.0f);
    }
    // Concerns only this recipe's own members; one with "layers" may still build on a base that is
    // music, and the reverse.
    if (j.contains("layers") && j.contains("music")) {
        Fail("recipe", "either \"layers\" or \"music\", not both");
    }
    if (j.contains("layers")) {
        if (!j["layers"].is_array() || j["layers"].empty()) {
            Fail("layers", "expected a list of layers");
        }
        if (j["layers"].size() > kMaxLayers) {
            Fail("layers", "a recipe has at most " + std::to_string(kMaxLayers) + " layers, not " +
                               std::to_string(j["layers"].size()));
        }
        // New layers replace the inherited list as a whole. The flag must be cleared too, because
        // Render chooses between music and layers by isMusic alone.
        r.layers.clear();
        r.isMusic = false;
        for (size_t i = 0; i < j["layers"].size(); ++i) {
            r.layers.push_back(Layer(j["layers"][i], "layers[" + std::to_string(i) + "]"));
        }
    }
    if (j.contains("music")) {
        // Music starts from its defaults, so nothing of a base's music carries over and the parts
        // must be given again.
        r.music = Music(j["music"], "music");
        r.isMusic = true;
        r.layers.clear();
    }
    // Checked last, so that a recipe with only a "base" passes on the sound it inherited.
    if (r.layers.empty() && !r.isMusic) {
        Fail("recipe", "a recipe needs \"layers\", \"music\" or a \"base\"");
    }
    return r;
}

}  // namespace platform
