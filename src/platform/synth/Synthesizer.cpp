// Rendering. What it must guarantee:
// - exactly SampleCount(seconds) samples, the same bytes on every run: all
//   randomness comes from Rng seeded by the recipe's seed, the layer's index
//   and the hit's or note's index, never from time or addresses;
// - no allocation in the voice loop: a voice's oscillator, noise, filter and
//   modulation state live on the stack, and it adds into one float buffer;
// - curves, cutoffs and modulations are evaluated every kBlock samples and the
//   amplitude is interpolated between blocks, so sweeps cost little and never
//   click.
#include "platform/synth/Synthesizer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/synth/detail/Dsp.h"

namespace platform {

namespace synth_detail {

namespace {
// The table covers one full sine cycle and has one entry more than kSineTable, so Sine01 can read
// the entry after the last segment's start without wrapping its index.
constexpr int kSineTable = 4096;
const std::array<float, kSineTable + 1>& SineTable() {
    // Built on the first call and shared by later ones. A function-local static is initialised
    // once even if several threads arrive together.
    static const std::array<float, kSineTable + 1> table = [] {
        std::array<float, kSineTable + 1> t{};
        for (int i = 0; i <= kSineTable; ++i) {
            t[static_cast<size_t>(i)] =
                static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineTable));
        }
        return t;
    }();
    return table;
}
}  // namespace

// Sine of x measured in cycles, not radians: 0.25 gives 1 and 1.25 gives the same. Taking off the
// floor folds negative and large x into one cycle, then the two nearest table entries are blended.
float Sine01(float x) {
    const auto& t = SineTable();
    float f = (x - std::floor(x)) * kSineTable;
    int i = static_cast<int>(f);
    // A tiny negative x can round up to exactly 1.0 after the floor is taken off, giving i = 4096.
    // Stepping back to the last segment makes frac 1, which yields the final entry and keeps i + 1
    // inside the table.
    if (i >= kSineTable) {
        i = kSineTable - 1;
    }
    const float frac = f - static_cast<float>(i);
    return t[static_cast<size_t>(i)] +
           (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * frac;
}

}  // namespace synth_detail

namespace {

using namespace synth_detail;

constexpr float kRate = static_cast<float>(Synthesizer::kSampleRate);
constexpr int64_t kBlock = 32;

// One sounding of a layer: where it starts in the buffer, how long it lasts,
// and what this sounding adds to the layer's own settings.
struct Strike {
    // Both in samples. A start past the buffer's end is allowed, because Run skips or wraps
    // positions outside it.
    int64_t start = 0;
    int64_t span = 0;
    float pitch = 1.0f;  // multiplies frequencies and cutoffs
    float gain = 1.0f;
    // A note holds this frequency throughout, so the layer's freq curve is not read, but pitch
    // still multiplies it.
    float noteHz = 0.0f;  // > 0: plays this frequency instead of the layer's
    uint64_t seed = 1;
};

// Gain of the edge fades at sample i of a strike: a straight rise from 0 over the attack and a
// straight fall to 0 at i == span. With attack 100, sample 25 gives 0.25. A length of 0 turns that
// fade off.
float EdgeFade(int64_t i, int64_t span, int64_t attack, int64_t release) {
    float g = 1.0f;
    if (attack > 0 && i < attack) {
        g = static_cast<float>(i) / static_cast<float>(attack);
    }
    const int64_t left = span - i;
    if (release > 0 && left < release) {
        // In a strike shorter than its two fades together they overlap, and the smaller gain wins,
        // so the sound still reaches 0 at the end.
        g = std::min(g, static_cast<float>(left) / static_cast<float>(release));
    }
    return g;
}

// One strike being rendered, a stretch of blocks at a time: its oscillator,
// noise, filter and modulation state carried from one stretch to the next,
// so that stretches give exactly the samples of one whole run.
class Voice {
  public:
    // Keeps a reference to the layer but a copy of the strike, so the layer must outlive the
    // voice. The drive factor starts at 1 + drive and is normalised so that an input of 1 still
    // comes out as 1: drive 1 gives factor 2, and an input of 0.5 becomes tanh(1) / tanh(2), about
    // 0.79.
    Voice(const SynthLayer& l, const Strike& s)
        : l_(l),
          s_(s),
          rng_(s.seed),
          attack_(static_cast<int64_t>(l.attack * kRate)),
          release_(static_cast<int64_t>(l.release * kRate)),
          invSpan_(1.0f / static_cast<float>(std::max<int64_t>(1, s.span))),
          drive_(l.drive > 0.0f ? 1.0f + l.drive : 0.0f),
          driveNorm_(drive_ > 0.0f ? 1.0f / std::tanh(drive_) : 1.0f) {
        // These three draws come before any noise sample and are made even when the layer has no
        // jitter, so turning jitter on does not shift the draws made here. Reordering them would
        // change the sound of existing recipes.
        phase_ = rng_.Uniform();
        jitterFrom_ = rng_.Bipolar();
        jitterTo_ = rng_.Bipolar();
        // The first block ramps from this value, so it must be set before Run. It comes last
        // because AmplitudeAt reads the fade lengths and the inverse span.
        ampStart_ = AmplitudeAt(0);
    }

    bool Done() const { return b_ >= s_.span; }
    // The next sample of the strike to run (0 to its span).
    int64_t Position() const { return b_; }

    // Adds at least the next `samples` into `out`, in whole blocks (the last
    // one shorter at the strike's end).
    void Run(float* out, int64_t outLen, bool wrap, int64_t samples) {
        RunTo(Sink{out, 0, outLen, outLen, wrap}, std::min(s_.span, b_ + samples));
    }

    // Where a strike's samples go: the buffer covers the sound's samples
    // [from, to); with `wrap`, a sample past the sound's end `len` lands at
    // its start.
    struct Sink {
        float* out;
        int64_t from, to, len;
        bool wrap;
    };

    // Runs the strike up to its sample `stop` exactly, blocks cut where the
    // stop falls going on where they left off, so that any cut gives the
    // samples of one whole run.
    void RunTo(const Sink& sink, int64_t stop) {
        stop = std::min(stop, s_.span);
        while (b_ < stop) {
            if (k_ == 0) {
                BeginBlock();
            }
            const int64_t upto = std::min<int64_t>(n_, k_ + (stop - b_));
            RunSamples(sink, upto);
            if (k_ == n_) {
                ampStart_ = ampEnd_;
                k_ = 0;
            }
        }
    }

  private:
    // The block from b_: its frequency, filter and amplitude ramp.
    void BeginBlock() {
        const SynthLayer& l = l_;
        const Strike& s = s_;
        const int64_t b = b_;
        const int64_t n = std::min(kBlock, s.span - b);
        const float t = static_cast<float>(b) * invSpan_;
        const float secs = static_cast<float>(b) / kRate;
        // Frequency of this block, with vibrato and smoothed random jitter.
        float hz = s.noteHz > 0.0f ? s.noteHz * s.pitch : l.freq.Eval(t) * s.pitch;
        float semis = 0.0f;
        if (l.vibratoDepth > 0.0f) {
            semis += l.vibratoDepth * Sine01(l.vibratoRate * secs);
        }
        if (l.jitterDepth > 0.0f && l.jitterRate > 0.0f) {
            jitterPhase_ += l.jitterRate * static_cast<float>(n) / kRate;
            while (jitterPhase_ >= 1.0f) {
                jitterPhase_ -= 1.0f;
                jitterFrom_ = jitterTo_;
                jitterTo_ = rng_.Bipolar();
            }
            const float w = jitterPhase_ * jitterPhase_ * (3.0f - 2.0f * jitterPhase_);
            semis += l.jitterDepth * (jitterFrom_ + (jitterTo_ - jitterFrom_) * w);
        }
        if (semis != 0.0f) {
            hz *= std::exp2(semis / 12.0f);
        }
        dt_ = std::clamp(hz / kRate, 0.0f, 0.49f);
        if (l.filter != SynthFilter::None) {
            svf_.Set(std::max(10.0f, l.cutoff.Eval(t) * s.pitch), l.q, kRate);
        }
        ampEnd_ = AmplitudeAt(b + n);
        ampStep_ = (ampEnd_ - ampStart_) / static_cast<float>(n);
        amp_ = ampStart_;
        n_ = n;
    }

    // The current block's samples k_ to `upto`.
    void RunSamples(const Sink& sink, int64_t upto) {
        const SynthLayer& l = l_;
        Rng& rng = rng_;
        const float drive = drive_;
        const float driveNorm = driveNorm_;
        const float dt = dt_;
        const float ampStep = ampStep_;
        float phase = phase_;
        float amp = amp_;
        int64_t idx = s_.start + b_;
        int64_t k = k_;
        for (; k < upto; ++k, ++idx, amp += ampStep) {
            float x;
            switch (l.wave) {
                case SynthWave::Sine:
                    x = Sine01(phase);
                    break;
                case SynthWave::Triangle:
                    x = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
                    break;
                case SynthWave::Saw:
                    x = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
                    break;
                case SynthWave::Square: {
                    float q = phase < l.pulseWidth ? 1.0f : -1.0f;
                    q += PolyBlep(phase, dt);
                    float p2 = phase - l.pulseWidth;
                    if (p2 < 0.0f) {
                        p2 += 1.0f;
                    }
                    q -= PolyBlep(p2, dt);
                    x = q;
                    break;
                }
                case SynthWave::Noise:
                    x = rng.Bipolar();
                    break;
                case SynthWave::Pink:
                    x = pink_.Next(rng.Bipolar());
                    break;
                case SynthWave::Brown:
                default:
                    x = brown_.Next(rng.Bipolar());
                    break;
            }
            phase += dt;
            if (phase >= 1.0f) {
                phase -= 1.0f;
            }
            if (l.filter != SynthFilter::None) {
                float lo, band, hi;
                svf_.Run(x, lo, band, hi);
                x = l.filter == SynthFilter::Lowpass    ? lo
                    : l.filter == SynthFilter::Highpass ? hi
                                                        : band;
            }
            if (drive > 0.0f) {
                x = std::tanh(x * drive) * driveNorm;
            }
            int64_t at = idx;
            if (sink.wrap) {
                at %= sink.len;
            } else if (at < 0 || at >= sink.len) {
                continue;
            }
            if (at >= sink.from && at < sink.to) {
                sink.out[at - sink.from] += x * amp;
            }
        }
        b_ += k - k_;
        k_ = k;
        phase_ = phase;
        amp_ = amp;
    }

  private:
    // Envelope, edge fades, tremolo and both gains at sample i of the strike. Run calls it at
    // block boundaries, so an envelope detail shorter than a block is smoothed into a ramp.
    float AmplitudeAt(int64_t i) const {
        const float t = static_cast<float>(i) * invSpan_;
        float a = l_.env.Eval(t) * EdgeFade(i, s_.span, attack_, release_);
        if (l_.amDepth > 0.0f) {
            const float secs = static_cast<float>(i) / kRate;
            // Tremolo only makes the sound quieter: with amDepth 0.4 the factor swings between 1
            // and 0.6.
            a *= 1.0f - l_.amDepth * (0.5f + 0.5f * Sine01(l_.amRate * secs));
        }
        return a * l_.gain * s_.gain;
    }

    const SynthLayer& l_;
    const Strike s_;
    Rng rng_;
    PinkNoise pink_;
    BrownNoise brown_;
    Svf svf_;
    const int64_t attack_, release_;
    const float invSpan_, drive_, driveNorm_;
    float phase_ = 0.0f;
    float jitterFrom_ = 0.0f, jitterTo_ = 0.0f, jitterPhase_ = 0.0f;
    float ampStart_ = 0.0f;
    int64_t b_ = 0;  // the next sample to run
    // The block under way: its length, the sample reached in it (0: none
    // begun) and its ramp.
    int64_t n_ = 0, k_ = 0;
    float dt_ = 0.0f, ampStep_ = 0.0f, amp_ = 0.0f, ampEnd_ = 0.0f;
};

// Renders a strike in one go. An empty or negative span, such as a layer whose to is not after its
// from, adds nothing.
void RenderStrike(const SynthLayer& l, const Strike& s, float* out, int64_t outLen, bool wrap) {
    if (s.span <= 0 || outLen <= 0) {
        return;
    }
    Voice(l, s).Run(out, outLen, wrap, s.span);
}

// Derives a child seed from a parent seed and an index. The arguments are not interchangeable, and
// unsigned overflow simply wraps. Changing this function changes every random choice made in
// rendering.
uint64_t Mix(uint64_t a, uint64_t b) {
    return a * 0x100000001B3ull ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
}

// Every strike of a layered recipe, in the order they are added, to
// `emit(layer, strike, wrap)`; `len` is the sound's sample count.
template <class Emit>
void LayerStrikes(const SynthRecipe& r, int64_t len, Emit&& emit) {
    const double seconds = static_cast<double>(len) / kRate;
    for (size_t li = 0; li < r.layers.size(); ++li) {
        const SynthLayer& l = r.layers[li];
        const uint64_t layerSeed = Mix(r.seed, li + 1);
        const int64_t from = static_cast<int64_t>(l.from * seconds * kRate);
        const int64_t to = static_cast<int64_t>(l.to * seconds * kRate);
        // Without hits the layer sounds once over its whole window, and its curves stretch across
        // that window.
        if (l.hits <= 0) {
            emit(l, Strike{from, to - from, r.pitch, 1.0f, 0.0f, layerSeed}, false);
            continue;
        }
        // Placement and spread use a generator of their own, so the number of noise samples a hit
        // draws cannot move the hits after it.
        Rng place(Mix(layerSeed, 0xC0FFEE));
        const int64_t hitLen = std::max<int64_t>(1, static_cast<int64_t>(l.hitLength * kRate));
        for (int h = 0; h < l.hits; ++h) {
            int64_t start;
            if (l.hitEvery > 0.0f) {
                start = from + static_cast<int64_t>(static_cast<double>(h) * l.hitEvery * kRate);
            } else {
                // Leaves space for a full hit before to. If the hit is longer than the window,
                // room is 0 and it starts at from.
                const int64_t room = std::max<int64_t>(0, to - from - hitLen);
                start = from + static_cast<int64_t>(place.Uniform() * static_cast<float>(room));
            }
            // Drawn before the end test and in a fixed order, pitch then gain. With a spread of 12
            // semitones and a draw of 0.5, the pitch factor is 2 to the power 0.5, about 1.41.
            const float pitch = r.pitch * std::exp2(l.hitPitchSpread * place.Bipolar() / 12.0f);
            const float gain = 1.0f - l.hitGainSpread * place.Uniform();
            // Evenly spaced starts only move later, so no following hit could begin inside the
            // window either.
            if (start >= to) {
                break;
            }
            // A hit cut by the clip's end gets the shorter span, so its envelope and release are
            // fitted to what remains and it still fades out.
            emit(l,
                 Strike{start, std::min(hitLen, len - start), pitch, gain, 0.0f,
                        Mix(layerSeed, static_cast<uint64_t>(h) + 2)},
                 false);
        }
    }
}

// Equal temperament around note 69 at 440 Hz; note 57, an octave lower, gives 220.
float MidiHz(int midi) {
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

// Every note of a music recipe, in the order they are added, to
// `emit(voice, strike, wrap)`; notes wrap round the end, so the sound loops.
template <class Emit>
void MusicStrikes(const SynthRecipe& r, int64_t len, Emit&& emit) {
    // The recipe must have at least one chord and one scale tone, a positive bpm and barsPerChord,
    // and non-empty steps and phrases in its parts, since these serve as divisors or are indexed
    // below.
    const SynthMusic& m = r.music;
    const double seconds = static_cast<double>(len) / kRate;
    const double barGuess = 240.0 / m.bpm;
    // The tempo bends so that a whole number of bars fills the clip and the loop closes on a bar
    // line. At 100 bpm a bar would last 2.4 seconds; a clip of 10 seconds gets 4 bars of 2.5. A
    // very short clip still gets one bar.
    const int64_t bars = std::max<int64_t>(1, std::llround(seconds / barGuess));
    const double barSec = seconds / static_cast<double>(bars);
    // A phrase is one pass through the chord progression. With 4 chords of one bar and phrases
    // "10", bars 0 to 3 play and bars 4 to 7 rest.
    const int64_t phraseBars = static_cast<int64_t>(m.chords.size()) * m.barsPerChord;
    const int scaleSize = static_cast<int>(m.scale.size());
    // Turns a scale degree into a MIDI note, carrying over into other octaves. With the default
    // root and scale, degree 9 is octave 1, index 2: 57 + 12 + 3 = 72. Negative degrees round
    // downwards, so -1 becomes octave -1, index 6, and the index stays inside the scale.
    auto noteOf = [&](int degree, int octave) {
        const int oct = degree >= 0 ? degree / scaleSize : -((-degree + scaleSize - 1) / scaleSize);
        const int idx = degree - oct * scaleSize;
        return m.root + 12 * (octave + oct) + m.scale[static_cast<size_t>(idx)];
    };
    for (size_t pi = 0; pi < m.parts.size(); ++pi) {
        const SynthPart& p = m.parts[pi];
        const int64_t steps = static_cast<int64_t>(p.steps.size());
        const double stepSec = barSec / static_cast<double>(steps);
        const int64_t span =
            std::max<int64_t>(1, static_cast<int64_t>(p.noteSteps * stepSec * kRate));
        // Seeded by the part's position, so appending a part leaves the earlier ones unchanged,
        // while reordering parts changes their random tones and noise.
        const uint64_t partSeed = Mix(r.seed, 1000 + pi);
        for (int64_t bar = 0; bar < bars; ++bar) {
            const int64_t phrase = bar / phraseBars;
            if (p.phrases[static_cast<size_t>(phrase) % p.phrases.size()] != '1') {
                continue;
            }
            const int chord = m.chords[static_cast<size_t>((bar / m.barsPerChord) %
                                                           static_cast<int64_t>(m.chords.size()))];
            for (int64_t st = 0; st < steps; ++st) {
                const char c = p.steps[static_cast<size_t>(st)];
                if (c == '.') {
                    continue;
                }
                // The seed depends on the step's place in the whole piece, so muting other steps
                // or phrases does not alter this note.
                const uint64_t noteSeed = Mix(partSeed, static_cast<uint64_t>(bar * steps + st));
                // Tone 0 is the chord's root, used for 'x' and for any other character not handled
                // below.
                int tone = 0;
                if (c == 'r') {
                    tone = static_cast<int>(Rng(noteSeed).Next() % 3u);
                } else if (c >= '0' && c <= '6') {
                    tone = c - '0';
                }
                const int64_t start = static_cast<int64_t>(
                    (static_cast<double>(bar) * barSec + static_cast<double>(st) * stepSec) *
                    kRate);
                const int voices = p.chord ? 3 : 1;
                for (int v = 0; v < voices; ++v) {
                    // Chord tones are every second scale degree. For chord 0 in the default scale,
                    // a triad takes degrees 0, 2 and 4, which are notes 57, 60 and 64. Zero makes
                    // the voice fall back to its own freq curve.
                    const float hz =
                        p.pitched ? MidiHz(noteOf(chord + 2 * (tone + v), p.octave)) : 0.0f;
                    emit(p.voice,
                         Strike{start, span, r.pitch, 1.0f / static_cast<float>(voices), hz,
                                Mix(noteSeed, static_cast<uint64_t>(v))},
                         true);
                }
            }
        }
    }
}

// Scales by the loudest sample of the finished mix, so layer gains matter only relative to each
// other. With a loudest sample of 2 and peak 0.8 the scale is 0.4, and that sample becomes 26214.
std::vector<int16_t> Quantise(const std::vector<float>& buf, float peak) {
    float loudest = 0.0f;
    for (float v : buf) {
        loudest = std::max(loudest, std::fabs(v));
    }
    // A silent or empty buffer has no loudest sample to divide by; a scale of 0 keeps it silent.
    const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
    std::vector<int16_t> pcm(buf.size());
    for (size_t i = 0; i < buf.size(); ++i) {
        // Holds a peak above 1 within the 16-bit range by clipping instead of letting the
        // conversion overflow.
        const float v = std::clamp(buf[i] * scale, -1.0f, 1.0f);
        pcm[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
    }
    return pcm;
}

}  // namespace

// Rounds to the nearest sample. Zero or negative lengths give 0, from which Render returns an
// empty vector.
size_t Synthesizer::SampleCount(double seconds) {
    return seconds > 0.0 ? static_cast<size_t>(std::llround(seconds * kSampleRate)) : 0;
}

std::vector<int16_t> Synthesizer::Render(const SynthRecipe& recipe, double seconds) {
    std::vector<float> buf(SampleCount(seconds), 0.0f);
    const auto len = static_cast<int64_t>(buf.size());
    auto render = [&](const SynthLayer& l, const Strike& s, bool wrap) {
        RenderStrike(l, s, buf.data(), len, wrap);
    };
    if (recipe.isMusic) {
        MusicStrikes(recipe, len, render);
    } else {
        LayerStrikes(recipe, len, render);
    }
    return Quantise(buf, recipe.peak);
}

// The job keeps Render's order: the strikes as Render adds them, then the
// loudest sample, then the scaled samples, each of the three cut into
// stretches between which the clock is read.
struct Synthesizer::Job::State {
    struct Work {
        const SynthLayer* layer;
        Strike strike;
        bool wrap;
    };
    // A multiple of kBlock, 8192 samples, so a stretch ends where Run would end a block anyway.
    static constexpr int64_t kStretch = 256 * kBlock;

    float peak = 1.0f;
    std::vector<float> buf;
    std::vector<Work> work;
    size_t next = 0;
    // The strike in progress, held between calls. Voice has const and reference members and cannot
    // be assigned, so it is replaced through emplace and reset.
    std::optional<Voice> voice;
    bool voiceWraps = false;
    size_t scanned = 0;
    float loudest = 0.0f;
    std::vector<int16_t> pcm;
    size_t converted = 0;

    // One stretch of work; false once there is none left.
    bool Stretch() {
        const auto len = static_cast<int64_t>(buf.size());
        // Scanning must wait until the last strike is finished, because later strikes can still
        // add to samples already passed.
        if (voice || next < work.size()) {
            if (!voice) {
                const Work& w = work[next++];
                if (w.strike.span <= 0 || len <= 0) {
                    return true;
                }
                voice.emplace(*w.layer, w.strike);
                voiceWraps = w.wrap;
            }
            voice->Run(buf.data(), len, voiceWraps, kStretch);
            if (voice->Done()) {
                voice.reset();
            }
            return true;
        }
        if (scanned < buf.size()) {
            const size_t end = std::min(buf.size(), scanned + static_cast<size_t>(kStretch) * 4);
            for (; scanned < end; ++scanned) {
                loudest = std::max(loudest, std::fabs(buf[scanned]));
            }
            if (scanned == buf.size()) {
                // The output is allocated once, before the first conversion stretch writes into it
                // by index.
                pcm.resize(buf.size());
            }
            return true;
        }
        if (converted < buf.size()) {
            const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
            const size_t end = std::min(buf.size(), converted + static_cast<size_t>(kStretch) * 4);
            for (; converted < end; ++converted) {
                const float v = std::clamp(buf[converted] * scale, -1.0f, 1.0f);
                pcm[converted] = static_cast<int16_t>(std::lrint(v * 32767.0f));
            }
            if (converted == buf.size()) {
                // Releases the float buffer. Its size is then 0, so both tests above fail on the
                // next call and the job reports that it is done.
                std::vector<float>().swap(buf);
            }
            return true;
        }
        return false;
    }
};

// Lists the strikes and allocates the buffer but renders nothing. It shares the strike generators
// with Render because float sums depend on the order of adding, and the two must agree to the last
// bit.
Synthesizer::Job::Job(const SynthRecipe& recipe, double seconds)
    : state_(std::make_unique<State>()) {
    State& st = *state_;
    st.peak = recipe.peak;
    st.buf.assign(SampleCount(seconds), 0.0f);
    const auto len = static_cast<int64_t>(st.buf.size());
    auto keep = [&](const SynthLayer& l, const Strike& s, bool wrap) {
        st.work.push_back(State::Work{&l, s, wrap});
    };
    if (recipe.isMusic) {
        MusicStrikes(recipe, len, keep);
    } else {
        LayerStrikes(recipe, len, keep);
    }
}

// Defined here because destroying the unique_ptr needs the complete State.
Synthesizer::Job::~Job() = default;

// Works until the budget is spent and returns true once nothing is left. At least one stretch runs
// even with a zero or negative budget, so repeated calls always finish. The clock is read between
// stretches, so a call can overrun by up to one stretch.
bool Synthesizer::Job::Step(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration<double>(std::max(0.0, budgetSeconds));
    do {
        if (!state_->Stretch()) {
            return true;
        }
    } while (Clock::now() < until);
    return false;
}

// To be called after Step has returned true; before that the samples are missing or partly
// converted. The samples are moved out, so a second call gives an empty vector.
std::vector<int16_t> Synthesizer::Job::Take() {
    return std::move(state_->pcm);
}

// The stream adds each sample's parts in the order Render adds them (the
// strikes as they are emitted), so its sums, and so its samples, are Render's
// to the bit: strikes sounding in a block are kept in emission order, and the
// tails that music wraps round to the start are made once, ahead, and added
// in their strike's place.
struct Synthesizer::Stream::State {
    struct Work {
        const SynthLayer* layer;
        Strike strike;
        bool wrap;
    };
    struct Tail {
        uint32_t work;
        std::vector<float> sums;  // the strike's part of samples [0, size)
    };
    struct Active {
        uint32_t work;
        uint32_t slot;
    };
    static constexpr size_t kChunk = 1024;

    int64_t len = 0;
    float peak = 1.0f;
    float scale = 0.0f;
    std::vector<Work> work;                 // emission order
    std::vector<uint32_t> order;            // the strikes that start inside the sound, by start
    std::vector<Tail> tails;                // emission order
    std::deque<std::optional<Voice>> pool;  // grows without moving a voice
    std::vector<uint32_t> freeSlots;
    std::vector<Active> active;  // emission order
    size_t nextOrder = 0;
    int64_t pos = 0;
    std::vector<float> scratch;

    State(const SynthRecipe& recipe, double seconds) {
        peak = recipe.peak;
        len = static_cast<int64_t>(SampleCount(seconds));
        auto keep = [&](const SynthLayer& l, const Strike& s, bool wrap) {
            work.push_back(Work{&l, s, wrap});
        };
        if (recipe.isMusic) {
            MusicStrikes(recipe, len, keep);
        } else {
            LayerStrikes(recipe, len, keep);
        }
        std::vector<std::pair<int64_t, int64_t>> spans;  // (start, end) of what sounds in order
        for (uint32_t w = 0; w < work.size(); ++w) {
            const Strike& s = work[w].strike;
            if (s.span <= 0 || len <= 0) {
                continue;
            }
            if (s.start < len) {
                order.push_back(w);
            }
            if (work[w].wrap && s.start + s.span > len) {
                Voice v(*work[w].layer, s);
                v.RunTo(Voice::Sink{nullptr, 0, 0, len, false}, len - s.start);
                Tail tail{w, std::vector<float>(
                                 static_cast<size_t>(std::min(len, s.start + s.span - len)), 0.0f)};
                v.RunTo(Voice::Sink{tail.sums.data(), 0, static_cast<int64_t>(tail.sums.size()),
                                    len, true},
                        s.span);
                tails.push_back(std::move(tail));
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return work[a].strike.start < work[b].strike.start;
        });
        // As many voices as ever sound at once (and a few that end inside a
        // block), so that playing seldom allocates.
        std::vector<int64_t> ends;
        for (uint32_t w : order) {
            ends.push_back(StopOf(w) + work[w].strike.start);
        }
        std::sort(ends.begin(), ends.end());
        size_t most = 0, ended = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            while (ended < ends.size() && ends[ended] <= work[order[i]].strike.start) {
                ++ended;
            }
            most = std::max(most, i + 1 - ended);
        }
        most += 16;
        pool.resize(most);
        freeSlots.reserve(most * 2);
        for (size_t k = most; k > 0; --k) {
            freeSlots.push_back(static_cast<uint32_t>(k - 1));
        }
        active.reserve(most * 2);
        scratch.resize(kChunk);
    }

    // Where strike `w` stops adding to the samples in order: its end, or the
    // sound's end (what a wrapping strike adds past it is its tail).
    int64_t StopOf(uint32_t w) const {
        const Strike& s = work[w].strike;
        return std::min(s.span, len - s.start);
    }

    void Restart() {
        for (const Active& a : active) {
            pool[a.slot].reset();
            freeSlots.push_back(a.slot);
        }
        active.clear();
        nextOrder = 0;
        pos = 0;
    }

    // The unscaled sums of the next `n` samples into `out`.
    void Sums(float* out, int64_t n) {
        const int64_t a = pos, b = pos + n;
        std::fill(out, out + n, 0.0f);
        while (nextOrder < order.size() && work[order[nextOrder]].strike.start < b) {
            const uint32_t w = order[nextOrder++];
            if (freeSlots.empty()) {
                // Voices ending inside this block still hold theirs.
                freeSlots.push_back(static_cast<uint32_t>(pool.size()));
                pool.emplace_back();
            }
            const uint32_t slot = freeSlots.back();
            freeSlots.pop_back();
            pool[slot].emplace(*work[w].layer, work[w].strike);
            auto at = std::lower_bound(active.begin(), active.end(), w,
                                       [](const Active& x, uint32_t v) { return x.work < v; });
            active.insert(at, Active{w, slot});
        }
        const Voice::Sink sink{out, a, b, len, false};
        size_t t = 0, i = 0;
        bool ended = false;
        while (i < active.size() || t < tails.size()) {
            if (t < tails.size() && (i == active.size() || tails[t].work < active[i].work)) {
                const auto& sums = tails[t++].sums;
                const int64_t to = std::min<int64_t>(b, static_cast<int64_t>(sums.size()));
                for (int64_t j = a; j < to; ++j) {
                    out[j - a] += sums[static_cast<size_t>(j)];
                }
                continue;
            }
            Active& act = active[i++];
            Voice& v = *pool[act.slot];
            const int64_t start = work[act.work].strike.start;
            const int64_t stop = StopOf(act.work);
            v.RunTo(sink, std::min(stop, b - start));
            if (v.Position() >= stop) {
                pool[act.slot].reset();
                freeSlots.push_back(act.slot);
                act.slot = UINT32_MAX;
                ended = true;
            }
        }
        if (ended) {
            std::erase_if(active, [](const Active& x) { return x.slot == UINT32_MAX; });
        }
        pos = b;
    }
};

Synthesizer::Stream::Stream(const SynthRecipe& recipe, double seconds, float loudest)
    : state_(std::make_unique<State>(recipe, seconds)) {
    state_->scale = loudest > 0.0f ? state_->peak / loudest : 0.0f;
}

Synthesizer::Stream::~Stream() = default;

size_t Synthesizer::Stream::Length() const {
    return static_cast<size_t>(state_->len);
}

size_t Synthesizer::Stream::Position() const {
    return static_cast<size_t>(state_->pos);
}

void Synthesizer::Stream::Restart() {
    state_->Restart();
}

void Synthesizer::Stream::Next(int16_t* out, size_t n) {
    State& st = *state_;
    n = std::min(n, static_cast<size_t>(st.len - st.pos));
    const float scale = st.scale;
    while (n > 0) {
        const size_t m = std::min(n, State::kChunk);
        st.Sums(st.scratch.data(), static_cast<int64_t>(m));
        for (size_t i = 0; i < m; ++i) {
            const float v = std::clamp(st.scratch[i] * scale, -1.0f, 1.0f);
            out[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
        }
        out += m;
        n -= m;
    }
}

float Synthesizer::Loudest(const SynthRecipe& recipe, double seconds) {
    Stream::State st(recipe, seconds);
    float loudest = 0.0f;
    for (int64_t left = st.len; left > 0;) {
        const auto m = std::min<int64_t>(left, Stream::State::kChunk);
        st.Sums(st.scratch.data(), m);
        for (int64_t i = 0; i < m; ++i) {
            loudest = std::max(loudest, std::fabs(st.scratch[static_cast<size_t>(i)]));
        }
        left -= m;
    }
    return loudest;
}

// A plain 440 Hz beep of at most a quarter of a second, followed by silence up to the requested
// length. The fixed seed makes it identical on each call.
std::vector<int16_t> Synthesizer::NeutralTone(double seconds) {
    SynthRecipe r;
    r.peak = 0.25f;
    SynthLayer l;
    l.wave = SynthWave::Sine;
    l.freq = SynthCurve::Constant(440.0f);
    l.attack = 0.01f;
    l.release = 0.05f;
    r.layers.push_back(l);
    std::vector<float> buf(SampleCount(seconds), 0.0f);
    const int64_t tone = std::min<int64_t>(static_cast<int64_t>(buf.size()),
                                           static_cast<int64_t>(0.25 * kSampleRate));
    RenderStrike(l, Strike{0, tone, 1.0f, 1.0f, 0.0f, 1}, buf.data(),
                 static_cast<int64_t>(buf.size()), false);
    return Quantise(buf, r.peak);
}

}  // namespace platform
