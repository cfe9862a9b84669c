/*
 * Mixes real sources into a WAV file on the simulated clock, then reads the file back and judges
 * the sound by its samples. The fixture sets up a listening camera and starts the mixer with a
 * file output; a test starts, stops or changes sources between calls to RunUntil, and Finish
 * closes the file and decodes it. Since output runs at 48000 samples a second from time 0, a
 * moment in the run maps straight to a place in the file. Loudness over a stretch of time serves
 * for most checks, and single samples where exact gains matter. The last test does the same
 * through the program's command line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/LogCapture.h"
#include "common/Subprocess.h"
#include "common/TestWorld.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFileOutput.h"
#include "platform/core/Time.h"
#include "platform/render/AssetsRoot.h"
#include "platform/render/Camera.h"

using namespace platform;

namespace {

// Turns seconds into sample positions in Rms; the first test checks that the file really has this
// rate.
constexpr double kRate = 48000.0;

// A 16-bit stereo WAV file as the mixer wrote it.
struct Wav {
    // Samples scaled to the range from -1 to just under 1, one entry per channel for each moment.
    std::vector<float> left, right;
    uint32_t rate = 0;
    uint16_t channels = 0;

    // Relies on a plain 44-byte header with its fields at fixed places: channels at 22, rate at
    // 24, data size at 40. A file with further chunks before the data would be misread.
    static Wav Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        Wav w;
        EXPECT_GE(bytes.size(), 44u);
        // EXPECT does not leave the function, so this return is what keeps the header reads below
        // from running past the end of a short file.
        if (bytes.size() < 44) {
            return w;
        }
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            // Little-endian: the highest byte is taken first and shifted up. Bytes 80 BB 00 00
            // give 0xBB80 = 48000. The cast to uint8_t stops bytes from 80 up from being extended
            // with sign bits.
            for (int i = 3; i >= 0; --i) {
                v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
            }
            return v;
        };
        // The channel count is just 16 bits wide; the upper half of this read already belongs to
        // the sample rate and is masked off.
        w.channels = static_cast<uint16_t>(u32(22) & 0xFFFF);
        w.rate = u32(24);
        EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
        EXPECT_EQ(u32(40), bytes.size() - 44) << "the data size in the header";
        // One step is a stereo pair of two 16-bit samples, left first. An incomplete pair at the
        // end is dropped.
        for (size_t at = 44; at + 3 < bytes.size(); at += 4) {
            auto s16 = [&](size_t p) {
                // Low byte first; the cast to int16_t brings the sign back, so bytes 00 80 become
                // -32768 and then -1.0.
                return static_cast<int16_t>(static_cast<uint8_t>(bytes[p]) |
                                            static_cast<uint8_t>(bytes[p + 1]) << 8);
            };
            w.left.push_back(s16(at) / 32768.0f);
            w.right.push_back(s16(at + 2) / 32768.0f);
        }
        return w;
    }
    // Root mean square of one channel from `t0` to `t1` seconds.
    static double Rms(const std::vector<float>& ch, double t0, double t1) {
        // For example, 1.5 s is sample 72000. The end is held to the length of the channel, and a
        // stretch wholly past it gives 0. Otherwise the result is exactly 0 only if the samples in
        // the stretch are 0, which is why tests can compare silence with EXPECT_EQ.
        const auto a = static_cast<size_t>(std::llround(t0 * kRate));
        const auto b = std::min(ch.size(), static_cast<size_t>(std::llround(t1 * kRate)));
        double sum = 0;
        for (size_t i = a; i < b; ++i) {
            sum += static_cast<double>(ch[i]) * ch[i];
        }
        return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
    }
    // The sum of both ears, for checks where it doesn't matter on which side a sound is heard.
    double Both(double t0, double t1) const { return Rms(left, t0, t1) + Rms(right, t0, t1); }
};

class AudioMixerTest : public ::testing::Test {
  protected:
    // Sets up the listener before the mixer starts. The mixer takes over the output, so the file
    // is reached again only through its path.
    void SetUp() override {
        camera = SceneObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        std::string error;
        auto out = WavFileOutput::Open(file.string(), error);
        ASSERT_TRUE(out) << error;
        AudioMixer::Start(std::move(out));
    }
    // Makes a source that is not yet playing, by default 2 m along +z from the origin. The clip
    // has to be in the asset list, or the test fails here.
    AudioSource* Source(const char* clip, glm::vec3 at = {0, 0, 2}) {
        SceneObject* o = SceneObject::Create(clip);
        o->SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = AudioClip::Find(clip);
        EXPECT_NE(s->clip, nullptr) << clip;
        return s;
    }
    Wav Finish() {
        // The mixer has to stop first: Read expects the size in the header to match the complete
        // file.
        AudioMixer::Stop();
        return Wav::Read(file);
    }

    testutil::TestWorld world;
    // Built from world.data, so it must stay declared after world, as members are initialised in
    // the order of declaration.
    std::filesystem::path file = world.data / "mix.wav";
    SceneObject* camera = nullptr;
};

TEST_F(AudioMixerTest, SilentBeforeASourceStartsAndSoundingWithinAFrameOfIt) {
    AudioSource* beep = Source("Beep");
    world.RunUntil(1.0);
    beep->Play();
    world.RunUntil(2.0);
    const Wav w = Finish();
    EXPECT_EQ(w.rate, 48000u);
    EXPECT_EQ(w.channels, 2);
    // Two seconds at 48000 samples each; the silent first second is written out as well.
    EXPECT_EQ(w.left.size(), 96000u) << "exactly the run's length";
    EXPECT_EQ(w.Both(0.0, 1.0), 0.0) << "nothing before the start";
    // One frame is 48000 / 60 = 800 samples.
    EXPECT_GT(w.Both(1.0, 1.0 + 1.0 / 60.0), 0.02) << "within one frame of the start";
}

TEST_F(AudioMixerTest, ALoopSoundsPastItsLengthAndAStoppedSourceIsSilentFromItsStop) {
    AudioSource* looped = Source("Step");
    looped->loop = true;
    AudioSource* once = Source("Step", {0, 0, 3});
    AudioSource* stopped = Source("RockFall", {0, 0, 4});
    looped->Play();
    once->Play();
    stopped->Play();
    world.RunUntil(1.0);
    stopped->Stop();
    world.RunUntil(1.5);
    // The source ran out at 0.4 s, so Play starts it from the beginning. It is over again by 1.9
    // s, before the silent stretch checked from 2.0 s.
    once->Play();  // heard again, from 1.5 s, for its 0.4 s
    once->loop = false;
    // Muting leaves the source's clock running. After unmuting at 3.0 s it is therefore at the
    // place it would have reached anyway, and 3.2 s is the start of its ninth pass.
    looped->mute = true;  // still playing, but not heard
    world.RunUntil(3.0);
    looped->mute = false;
    world.RunUntil(4.0);
    const Wav w = Finish();
    EXPECT_GT(w.Both(0.0, 0.1), 0.02);
    EXPECT_GT(w.Both(0.8, 1.0), 0.02) << "the loop and the rocks";
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_GT(w.Both(1.5, 1.6), 0.02) << "the single step again";
    EXPECT_EQ(w.Both(2.0, 3.0), 0.0) << "rocks stopped, the step over, the loop muted";
    EXPECT_GT(w.Both(3.2, 3.3), 0.02) << "the loop, unmuted, 8 lengths after its start";
}

TEST_F(AudioMixerTest, APositionalSourceIsPannedToItsSideAndQuieterFarAway) {
    AudioSource* left = Source("RockFall", {-5, 0, 0});
    // Looping keeps the sound going through all four seconds, so differences between the stretches
    // come from the settings changed below.
    left->loop = true;
    left->Play();
    world.RunUntil(1.0);
    // Only the listener turns; the source stays at x = -5 and changes ears all the same.
    camera->SetEulerAngles({0, 180, 0});  // the head turns round: now it is on the right
    world.RunUntil(2.0);
    left->spatialBlend = 0.0f;  // 2D: the same in both ears
    world.RunUntil(3.0);
    left->spatialBlend = 1.0f;
    left->Owner().SetPosition({0, 0, 40});
    world.RunUntil(4.0);
    const Wav w = Finish();
    // The measured stretches begin 0.1 s after each change, so the change itself is left out.
    const double l1 = Wav::Rms(w.left, 0.1, 1.0), r1 = Wav::Rms(w.right, 0.1, 1.0);
    EXPECT_GT(l1, 0.05);
    EXPECT_GT(l1, 4 * r1) << "left of the listener: the left ear";
    EXPECT_GT(Wav::Rms(w.right, 1.1, 2.0), 4 * Wav::Rms(w.left, 1.1, 2.0)) << "turned round";
    EXPECT_NEAR(Wav::Rms(w.left, 2.1, 3.0), Wav::Rms(w.right, 2.1, 3.0), 1e-3);
    // Adding both ears keeps panning out of the comparison: only distance should make the
    // difference, and it grows eightfold from 5 to 40 m.
    const double far = w.Both(3.1, 4.0), near = w.Both(0.1, 1.0);
    EXPECT_GT(far, 0.0);
    EXPECT_LT(far, near / 4) << "40 m away against 5 m";
}

TEST_F(AudioMixerTest, TimeScaleZeroAndThePauseHoldEverySound) {
    AudioSource* rocks = Source("RockFall");
    rocks->loop = true;
    rocks->Play();
    world.RunUntil(1.0);
    Time::SetScale(0.0f);
    // RunUntil goes on to 2 s although the time scale is 0, so the run's clock and the length of
    // the file do not depend on the scale.
    world.RunUntil(2.0);
    Time::SetScale(1.0f);
    world.RunUntil(3.0);
    world.Engine().SetApplicationPaused(true);
    world.RunUntil(4.0);
    world.Engine().SetApplicationPaused(false);
    world.RunUntil(5.0);
    const Wav w = Finish();
    // 5 s at 48000 samples a second, with the two held seconds included.
    EXPECT_EQ(w.left.size(), 240000u) << "paused time is silence, not missing";
    EXPECT_GT(w.Both(0.5, 1.0), 0.02);
    // Silence is asked for from one frame after the change, which leaves the hold a frame to take
    // effect.
    EXPECT_EQ(w.Both(1.0 + 1.0 / 60, 2.0), 0.0) << "time scale 0";
    EXPECT_GT(w.Both(2.1, 3.0), 0.02) << "goes on";
    EXPECT_EQ(w.Both(3.0 + 1.0 / 60, 4.0), 0.0) << "paused";
    EXPECT_GT(w.Both(4.1, 5.0), 0.02);
}

// A 2D source's samples are the clip's, times the centred ear gain, the
// volume and the one-shot's scale, at the clip's rate times the pitch.
TEST_F(AudioMixerTest, VolumePitchAndOneShotsReachTheSamples) {
    AudioSource* rocks = Source("RockFall");
    rocks->spatialBlend = 0.0f;
    rocks->volume = 0.5f;
    rocks->Play();
    world.RunUntil(1.0);
    rocks->Stop();
    AudioSource* fast = Source("GateOpen");
    fast->spatialBlend = 0.0f;
    // At pitch 2 the clip is read twice as fast, so output sample i should be clip sample 2 * i.
    fast->pitch = 2.0f;
    fast->Play();
    world.RunUntil(2.0);
    fast->Stop();
    AudioSource* hoot = Source("Brachio1");
    hoot->spatialBlend = 0.0f;
    hoot->Play();
    // The one-shot sounds on top of the source's own clip, at half strength; below, the expected
    // value is the sum of the two.
    hoot->PlayOnce(AudioClip::Find("Beep"), 0.5f);
    world.RunUntil(3.0);
    const Wav w = Finish();

    // Gives the clip's own sample, or 0 past its end, where the source has nothing left to play.
    // Holding the shared pointer in sound keeps the samples alive while pcm refers to them.
    auto clip = [](const char* name, size_t i) {
        const auto sound = AudioClip::Find(name)->Sound();
        const auto& pcm = sound->samples;
        return i < pcm.size() ? pcm[i] / 32768.0f : 0.0f;
    };
    // 1 / sqrt(2): a centred sound reaches each ear with this gain, so that the power of both ears
    // together equals that of the clip.
    const float kCentre = 0.70710678f;
    // Two and a half steps of a 16-bit sample, for rounding in the clip and in the file.
    const float kTolerance = 2.5f / 32768.0f;
    int wrong = 0;
    // Each of the three sounds has one second of its own, starting at samples 0, 48000 and 96000.
    // Looking at one sample in seven is enough to catch a wrong gain or rate.
    for (size_t i = 0; i < 48000; i += 7) {
        const float rocksWant = clip("RockFall", i) * kCentre * 0.5f;
        const float fastWant = clip("GateOpen", 2 * i) * kCentre;
        const float bothWant = (clip("Brachio1", i) + 0.5f * clip("Beep", i)) * kCentre;
        wrong += std::fabs(w.left[i] - rocksWant) > kTolerance;
        wrong += std::fabs(w.right[i] - rocksWant) > kTolerance;
        wrong += std::fabs(w.left[48000 + i] - fastWant) > kTolerance;
        wrong += std::fabs(w.left[96000 + i] - bothWant) > kTolerance;
    }
    EXPECT_EQ(wrong, 0);
    // Without this, clips that were silent throughout would match their expected values too.
    EXPECT_GT(w.Both(0.0, 1.0), 0.02);
}

// A long clip is streamed as it is mixed, never made whole: what is heard is
// the clip made whole, sample for sample, also across its loop back to the
// start (where the stream starts over) and without a listed peak.
TEST_F(AudioMixerTest, AStreamedClipSoundsAsTheClipMadeWholeAcrossItsLoop) {
    testutil::AssetsRoot root(world.data / "assets");
    // The list and the recipes have to be in place before Source looks the clip up.
    root.Write("audio_clips.json", R"({"clips": [{"name": "LoopTune", "length": 20.25}]})");
    root.Write("audio_recipes.json", R"({"recipes": [{"clip": "LoopTune", "seed": 3,
        "music": {"bpm": 140, "chords": [0, 5], "parts": [
            {"steps": "r.r.x.r.", "noteSteps": 5, "voice": {"wave": "triangle"}},
            {"steps": "x...x..x", "pitched": false, "voice": {"wave": "noise",
             "filter": {"type": "highpass", "cutoff": 4000}}}]}}]})");
    AudioSource* tune = Source("LoopTune");
    // A clip that did not stream would leave the rest of the test without its point, so the test
    // stops here.
    ASSERT_TRUE(tune->clip->Streams());
    tune->spatialBlend = 0.0f;
    tune->loop = true;
    tune->Play();
    // The loop returns to the start at 20.25 s, so the last 1.75 s of the run come from the second
    // pass.
    world.RunUntil(22.0);
    const Wav w = Finish();
    // Has to be checked before the call to Sound below, which makes the clip whole.
    EXPECT_EQ(tune->clip->MadeSound(), nullptr) << "never made whole by the mixer";
    const auto whole = tune->clip->Sound();
    const auto& pcm = whole->samples;
    // 20.25 s at 48000 samples a second.
    ASSERT_EQ(pcm.size(), 972000u);
    const float kCentre = 0.70710678f;
    size_t wrong = 0, checked = 0;
    for (size_t i = 0; i + 1 < w.left.size(); i += 5, ++checked) {
        // The remainder takes the comparison back to the clip's start: output sample 972000 is
        // compared with clip sample 0.
        const float want = pcm[i % pcm.size()] / 32768.0f * kCentre;
        wrong += std::fabs(w.left[i] - want) > 2.5f / 32768.0f;
    }
    EXPECT_EQ(wrong, 0u) << "of " << checked;
    EXPECT_GT(w.Both(20.25, 21.0), 0.01) << "the loop's second turn sounds";
}

// Through the command line, as a player would: the same run twice gives the
// same bytes, exactly as long as the run.
// The browser page's way: clips are made between frames, never by the mixer.
TEST_F(AudioMixerTest, WhereClipsAreMadeLaterAnUnmadeClipIsSilentAndToldThenSounds) {
    LogCapture log;  // no recipe: the clip is the neutral tone, 0.25 s of its 2 s
    const AudioClip* late = AudioClip::Define("MadeLaterTone", 2.0);
    std::vector<const AudioClip*> told;
    // From here on the mixer reports an unmade clip through this callback in place of making it.
    // The callback writes to the local list told, which has to outlive the mixer's use of it;
    // Finish stops the mixer.
    Engine::Current().System<AudioMixer>().SetClipsMadeLater(
        [&](const AudioClip* c) { told.push_back(c); });
    AudioSource* s = Source("MadeLaterTone");
    s->loop = true;
    s->Play();
    world.RunUntil(1.0);
    EXPECT_EQ(late->MadeSound(), nullptr) << "the mixer made nothing";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), late);
    // Each call does some of the work and returns true once the clip is made; with a budget of 0
    // that may take several calls.
    while (!late->MakeSome(0.0)) {
    }
    const size_t before = told.size();
    world.RunUntil(3.0);
    EXPECT_EQ(told.size(), before) << "once made, no longer told";
    EXPECT_TRUE(s->IsPlaying());
    const Wav w = Finish();
    EXPECT_EQ(w.Both(0.0, 1.0), 0.0) << "silent while unmade";
    // The source started at 0 s and its clock ran on while the clip was unmade. Its second pass of
    // 2 s begins at 2.0 s, and the tone fills the first 0.25 s of a pass, so this stretch lies
    // within it.
    EXPECT_GT(w.Both(2.0, 2.2), 0.01) << "sounding on its clock: the loop's second turn";
}

TEST(AudioOutTest, TheSameRunTwiceGivesTheSameFile) {
    testutil::TempDir dir;
    auto run = [&](const std::string& name) {
        auto r = testutil::RunProgram(
            DP_DINOPARK_EXE, {"run", "--scene", "SteelCoaster", "--seconds", "14", "--data-dir",
                              (dir / "data").string(), "--audio-out", (dir / name).string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return testutil::ReadAll(dir / name);
    };
    const std::string first = run("a.wav");
    // The 44-byte header plus 14 s of 48000 stereo pairs at 4 bytes each, 2688044 bytes in all.
    EXPECT_EQ(first.size(), 44u + 14u * 48000u * 4u);
    // The second run uses the same data directory, so whatever the first one left there must not
    // change the sound either.
    EXPECT_EQ(first, run("b.wav"));
    const Wav w = Wav::Read(dir / "a.wav");
    EXPECT_GT(w.Both(4.6, 6.0), 0.01) << "the ride's first sounds";

    // The directories of this path do not exist, so the output can't be opened. The program has to
    // end with code 2 and say why on its error output.
    auto bad = testutil::RunProgram(DP_DINOPARK_EXE,
                                    {"run", "--seconds", "1", "--data-dir", (dir / "data").string(),
                                     "--audio-out", (dir / "no" / "such" / "x.wav").string()});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("cannot write the audio file"), std::string::npos) << bad.err;
}

}  // namespace
