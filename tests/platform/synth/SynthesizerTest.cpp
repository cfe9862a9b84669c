/*
 * Checks the path from a clip's name or a recipe to 16-bit samples at 48000 a second: length,
 * level, repeatability and what happens to bad input. Clip tests go through SoundBank, where a
 * sound with standIn set is the neutral tone given when a recipe cannot be used. Other tests parse
 * a recipe themselves and hand it straight to Synthesizer or SoundStream. The clip list and the
 * bank are shared by the process, so a test with recipes of its own writes them under a temporary
 * assets root before it asks the bank.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Paths.h"
#include "platform/render/AssetsRoot.h"
#include "platform/synth/SoundBank.h"
#include "platform/synth/SoundStream.h"
#include "platform/synth/Synthesizer.h"

using namespace platform;

namespace {

// Root mean square over [from, to) as a fraction of full scale: samples that all stand at 3277 or
// -3277 give about 0.1. The end is clamped to the clip, and an empty range gives 0.0 instead of
// dividing by zero, so a clip shorter than `from` reads as silence.
double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / 32768.0 : 0.0;
}

// Gets a clip's sound from the bank at its listed length. An unknown name records a failure but
// does not end the test, and one second stands in for the length so that the null clip is not
// read.
const SynthSound& Listed(const char* name) {
    const AudioClip* clip = AudioClip::Find(name);
    EXPECT_NE(clip, nullptr) << name << " is not in the clip list";
    // Kept for the test program, so that references stay valid.
    static std::vector<std::shared_ptr<const SynthSound>> held;
    // Growing the vector moves the shared pointers, not the sounds, so a reference returned
    // earlier stays good while a test compares two clips. Nothing is taken out, so a clip asked
    // for here is held to the end of the run.
    held.push_back(SoundBank::Get(name, clip ? clip->Length() : 1.0));
    return *held.back();
}

// One clip of each family of sounds the game makes.
struct Family {
    const char* family;
    const char* clip;
};
const Family kFamilies[] = {
    {"roar", "TRexRoar"},
    {"weak roar", "TRexWeakRoar"},
    {"screech", "RaptorScreech"},
    {"scream", "HorrorScream"},
    {"hoot", "Brachio1"},
    {"honk", "TriceMlode1"},
    {"horn", "ParasaurSound"},
    {"squawk", "Fly1"},
    {"grunt", "Stego"},
    {"knock", "Pachy"},
    {"wings", "Flyer1"},
    {"stomp", "TrexStomp"},
    {"impact", "CameraImpact"},
    {"rock fall", "RockFall"},
    {"gate", "GateOpen"},
    {"cave door", "CaveDoorOpen"},
    {"crash", "Crash"},
    {"beep", "Beep"},
    {"step", "Step"},
    {"cloth", "Cloth"},
    {"lamps", "CarLightsOn"},
    {"ui click", "Click"},
    {"ui jingle", "BonusWinned"},
    {"music", "MenuMusic"},
};

TEST(SynthesizerTest, EveryFamilySoundsForExactlyTheListedLength) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(std::string(f.family) + " (" + f.clip + ")");
        const SynthSound& s = Listed(f.clip);
        EXPECT_FALSE(s.standIn) << SoundBank::Problem(f.clip);
        EXPECT_EQ(s.samples.size(),
                  static_cast<size_t>(std::llround(AudioClip::Find(f.clip)->Length() * 48000.0)));
        EXPECT_GT(Rms(s.samples), 0.01) << "not silence";
    }
}

TEST(SynthesizerTest, EveryListedClipHasAUsableRecipe) {
    // The shipped list itself: other tests add clips of their own to the process's list.
    std::ifstream in(Paths::Assets() / "audio_clips.json");
    const auto list = nlohmann::json::parse(in);
    // Without this floor an empty list would pass, since the loop below would check nothing.
    ASSERT_GT(list.at("clips").size(), 70u);
    for (const auto& clip : list.at("clips")) {
        const std::string name = clip.at("name").get<std::string>();
        EXPECT_EQ(SoundBank::Problem(name), "") << name;
    }
}

TEST(SynthesizerTest, VariantsAndSpeciesSoundDifferent) {
    const std::pair<const char*, const char*> kPairs[] = {
        {"TriceMlode1", "TriceMlode2"}, {"TrexWin1", "TrexWin2"}, {"Brachio1", "BrachioIdle1"},
        {"TRexRoar", "Spinozaur"},      {"Flyer1", "Flyer2"},     {"TRexRoar", "TRexWeakRoar"}};
    for (const auto& [a, b] : kPairs) {
        const auto& sa = Listed(a).samples;
        const auto& sb = Listed(b).samples;
        // Only the stretch both clips have is compared, so a clip that is merely a shorter cut of
        // the other still counts as the same.
        const size_t n = std::min(sa.size(), sb.size());
        EXPECT_FALSE(std::equal(sa.begin(), sa.begin() + static_cast<long>(n), sb.begin()))
            << a << " and " << b;
    }
}

TEST(SynthesizerTest, TheSameRecipeGivesTheSameBytesAndMusicLoopsWithoutASeam) {
    auto recipe = SynthRecipe::FromJson(
        nlohmann::json::parse(R"({"seed": 5, "music": {"bpm": 120, "chords": [0, 3],
            "parts": [{"steps": "r.r.r.r.", "noteSteps": 6,
                       "voice": {"wave": "saw", "filter": {"type": "lowpass", "cutoff": 900}}}]}})"),
        {});
    const auto a = Synthesizer::Render(recipe, 4.0);
    EXPECT_EQ(a, Synthesizer::Render(recipe, 4.0));
    ASSERT_EQ(a.size(), 192000u);
    // Notes ring on past the end of the last bar: their tails open the track,
    // so the first sample is not silence and the jump at the seam is small.
    EXPECT_GT(Rms(a, 0, 480), 0.01);
    // Both samples widen to int before the subtraction, so it cannot overflow. The limit is a
    // little under a fifth of full scale.
    EXPECT_LT(std::abs(a.front() - a.back()), 6000);
}

// What the browser page relies on: a sound made a stretch at a time between
// frames is the very sound made at once, and is not handed out half made.
TEST(SynthesizerTest, MadeAStretchAtATimeEverySoundIsTheOneMadeAtOnce) {
    // The whole sounds and the recipe text are taken first, under the shipped assets. After the
    // root changes below, the bank makes its sounds afresh and these copies are what they are held
    // against.
    std::vector<std::pair<std::string, double>> clips;
    std::vector<std::vector<int16_t>> atOnce;
    for (const Family& f : kFamilies) {
        const AudioClip* clip = AudioClip::Find(f.clip);
        ASSERT_NE(clip, nullptr) << f.clip;
        clips.emplace_back(f.clip, clip->Length());
        atOnce.push_back(Listed(f.clip).samples);
    }
    std::ifstream in(Paths::Assets() / "audio_recipes.json", std::ios::binary);
    const std::string recipes((std::istreambuf_iterator<char>(in)), {});
    // The same recipes under another root: a bank where nothing is made yet.
    testutil::TempDir dir;
    testutil::AssetsRoot root(dir.Path());
    root.Write("audio_recipes.json", recipes);
    for (size_t i = 0; i < clips.size(); ++i) {
        const auto& [name, seconds] = clips[i];
        SCOPED_TRACE(name);
        // If the bank still had the sound from the earlier pass, the loop below would end at once
        // and prove nothing.
        ASSERT_EQ(SoundBank::Made(name, seconds), nullptr);
        // Starts at 1 because the call that finishes ends the loop without being counted: answers
        // of false, false, true leave 3.
        int stretches = 1;
        // MakeSome returns true once the sound is complete. Until then Made must go on answering
        // null, and the cap on stretches turns a sound that never finishes into a failure instead
        // of a hang.
        for (; !SoundBank::MakeSome(name, seconds, 0.0); ++stretches) {
            ASSERT_EQ(SoundBank::Made(name, seconds), nullptr) << "half made";
            ASSERT_LT(stretches, 1000000);
        }
        const auto made = SoundBank::Made(name, seconds);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made, SoundBank::Get(name, seconds)) << "Get hands out the same sound";
        EXPECT_FALSE(made->standIn);
        EXPECT_TRUE(made->samples == atOnce[i]) << "the same bytes";
        if (name == "MenuMusic") {
            EXPECT_GT(stretches, 100) << "a long clip is many short stretches";
        }
    }
    LogCapture log;
    EXPECT_TRUE(SoundBank::MakeSome("NoSuchRecipe", 1.0, 0.0)) << "a tone is made at once";
    EXPECT_TRUE(SoundBank::Made("NoSuchRecipe", 1.0)->standIn);
    EXPECT_EQ(log.Count("clip \"NoSuchRecipe\""), 1);
}

TEST(SynthesizerTest, ABadRecipeOrAMissingOneIsOneMessageAndANeutralTone) {
    testutil::TempDir dir;
    testutil::AssetsRoot root(dir.Path());
    // A good recipe stands beside the bad ones to show that a fault in one entry leaves the others
    // usable. Child is refused because its base stands below it, and a base has to come earlier in
    // the file.
    root.Write("audio_recipes.json", R"({"recipes": [
        {"clip": "Good", "layers": [{"wave": "noise"}]},
        {"clip": "Typo", "layers": [{"wave": "sine", "frq": 300}]},
        {"clip": "Range", "layers": [{"wave": "sine", "freq": -4}]},
        {"clip": "Wave", "layers": [{"wave": "kazoo"}]},
        {"clip": "Twice", "layers": [{"wave": "sine"}]},
        {"clip": "Twice", "layers": [{"wave": "saw"}]},
        {"clip": "Child", "base": "Later", "seed": 3},
        {"clip": "Later", "layers": [{"wave": "sine"}]}]})");
    // Capturing has to start before the first request, because a clip's problem is logged only
    // once.
    LogCapture log;
    EXPECT_FALSE(SoundBank::Get("Good", 0.5)->standIn);
    const std::pair<const char*, const char*> kBad[] = {{"Typo", "unknown member \"frq\""},
                                                        {"Range", "layers[0].freq"},
                                                        {"Wave", "layers[0].wave"},
                                                        {"Twice", "a second recipe"},
                                                        {"Child", "no recipe \"Later\" above"},
                                                        {"Missing", "no recipe"}};
    for (const auto& [clip, why] : kBad) {
        SCOPED_TRACE(clip);
        for (int i = 0; i < 2; ++i) {
            const auto s = SoundBank::Get(clip, 1.5);
            EXPECT_TRUE(s->standIn);
            // The tone is filled up with silence to the asked length: of 72000 samples for 1.5 s,
            // the first 12000 (0.25 s) must sound and those from 24000 (0.5 s) on must be zero.
            // Comparing with exactly 0.0 works because a sum of squares is zero only if every
            // sample is.
            EXPECT_EQ(s->samples.size(), 72000u);
            EXPECT_GT(Rms(s->samples, 0, 12000), 0.01) << "a tone, never silence";
            EXPECT_EQ(Rms(s->samples, 24000), 0.0) << "a short one";
        }
        EXPECT_EQ(log.Count(std::string("clip \"") + clip + "\""), 1);
        EXPECT_TRUE(log.Contains(why)) << SoundBank::Problem(clip);
    }
}

TEST(SynthesizerTest, AnUnreadableRecipeFileLeavesEveryClipATone) {
    testutil::TempDir dir;
    testutil::AssetsRoot root(dir.Path());
    root.Write("audio_recipes.json", "{\"recipes\": [");
    LogCapture log;
    EXPECT_TRUE(SoundBank::Get("Anything", 0.3)->standIn);
    // The clip's own message names the file as well, which makes the second match.
    EXPECT_EQ(log.Count("audio_recipes.json"), 2) << "the file once, the clip once";
    EXPECT_TRUE(log.Contains("clip \"Anything\""));
}

// A long clip streamed a block at a time is the clip made whole, to the bit:
// music whose notes wrap round the end, a layered sound with one long strike,
// read in uneven steps and after a loop back to the start; and the bank
// keeps no more of the sounds nobody holds than it is told.
TEST(SynthesizerTest, AStreamedClipIsTheClipMadeWholeAndTheBankKeepsWithinItsBound) {
    const auto music = SynthRecipe::FromJson(
        nlohmann::json::parse(R"({"seed": 9, "music": {"bpm": 130, "chords": [0, 4, 5],
            "parts": [{"steps": "r.r.x..r", "noteSteps": 7, "chord": true,
                       "voice": {"wave": "saw", "jitter": {"rate": 3, "depth": 0.2},
                                 "filter": {"type": "lowpass", "cutoff": [[0, 400], [1, 2000]]}}},
                      {"steps": "x...x...", "pitched": false,
                       "voice": {"wave": "pink", "filter": {"type": "bandpass", "cutoff": 3000}}}]}})"),
        {});
    const auto layered = SynthRecipe::FromJson(nlohmann::json::parse(R"({"seed": 4, "layers": [
            {"wave": "brown", "filter": {"type": "lowpass", "cutoff": 700}, "drive": 1.5},
            {"wave": "square", "freq": [[0, 110], [1, 220]], "from": 0.1, "to": 0.95,
             "hits": {"count": 40, "length": 0.3, "pitchSpread": 3, "gainSpread": 0.5}}]})"),
                                               {});
    for (const SynthRecipe* recipe : {&music, &layered}) {
        const double seconds = 6.3;
        const auto whole = Synthesizer::Render(*recipe, seconds);
        // The stream keeps only a window of the clip and cannot see the peak of the whole, so the
        // level is worked out beforehand and passed in.
        const float loudest = Synthesizer::Loudest(*recipe, seconds);
        SoundStream stream(*recipe, seconds, loudest);
        ASSERT_EQ(stream.Length(), whole.size());
        size_t wrong = 0;
        for (int turn = 0; turn < 2; ++turn) {
            // The position moves by the old step before the next one is worked out, so reads fall
            // at 0, 1, 15, 42, 82 and so on. Steps grow by 13 and wrap once they reach 997 (1002
            // is followed by 18), so the reads keep to no single spacing.
            for (size_t i = 0, step = 1; i < whole.size(); i += step, step = step % 997 + 13) {
                wrong += stream.At(i) != whole[i];
                wrong += i > 0 && stream.At(i - 1) != whole[i - 1];  // a little back
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(stream.First(), whole.front());
        // Bytes on the left, samples on the right: 6.3 s is 302400 samples in 604800 bytes, so the
        // stream must take less than half the clip's memory.
        EXPECT_LT(stream.Bytes(), whole.size()) << "a window, not the clip";
    }

    // With a bound of 0 the bank may keep no sound that nobody else holds, so Trim has to drop it
    // whatever its size.
    SoundBank::KeepBytes(0);
    const AudioClip* roar = AudioClip::Find("TrexRoarforIdle3");  // no other test holds it
    ASSERT_NE(roar, nullptr);
    std::vector<int16_t> first;
    {
        const auto held = roar->Sound();
        first = held->samples;
        SoundBank::Trim();
        EXPECT_EQ(roar->MadeSound(), held) << "a held sound stays";
    }
    SoundBank::Trim();
    EXPECT_EQ(roar->MadeSound(), nullptr) << "let go once nobody holds it";
    // The bound belongs to the bank and outlives this test, so it is set back for the tests that
    // follow.
    SoundBank::KeepBytes(SoundBank::kDefaultKeepBytes);
    EXPECT_EQ(roar->Sound()->samples, first) << "made again, the same";
}

}  // namespace

namespace {

// A recipe's work is bounded: each oversized member is refused with its place and the
// bound, so that a hand-made or planted recipe file cannot take minutes or gigabytes.
TEST(SynthesizerTest, RecipesThatWouldWorkWithoutEndAreRefused) {
    auto layers = [](size_t n) {
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < n; ++i) {
            list.push_back({{"wave", "sine"}});
        }
        return list;
    };
    auto curve = [](size_t n) {
        nlohmann::json points = nlohmann::json::array();
        for (size_t i = 0; i < n; ++i) {
            points.push_back({static_cast<double>(i) / static_cast<double>(n), 100.0});
        }
        return points;
    };
    auto part = [](double noteSteps, bool chord) {
        return nlohmann::json{{"steps", "x..."},
                              {"noteSteps", noteSteps},
                              {"chord", chord},
                              {"voice", {{"wave", "sine"}}}};
    };
    struct Case {
        const char* name;
        nlohmann::json recipe;
        const char* message;
    };
    // Some cases pass a plain count: 33 layers for 32, 17 parts for 16, 300 steps for 256. The
    // hits case is about a product instead: 4096 hits of 600 s each would sound for 2457600 s in
    // all.
    const std::vector<Case> cases = {
        {"layers", {{"layers", layers(33)}}, "layers: a recipe has at most 32 layers, not 33"},
        {"points",
         {{"layers", {{{"wave", "sine"}, {"freq", curve(1000000)}}}}},
         "layers[0].freq: a curve has at most 32 points, not 1000000"},
        {"hits",
         {{"layers", {{{"wave", "noise"}, {"hits", {{"count", 4096}, {"length", 600}}}}}}},
         "layers[0].hits: the hits sound"},
        {"parts",
         {{"music",
           {{"parts",
             nlohmann::json::array({part(1, false), part(1, false), part(1, false), part(1, false),
                                    part(1, false), part(1, false), part(1, false), part(1, false),
                                    part(1, false), part(1, false), part(1, false), part(1, false),
                                    part(1, false), part(1, false), part(1, false), part(1, false),
                                    part(1, false)})}}}},
         "music.parts: a piece has at most 16 parts, not 17"},
        {"voices",
         {{"music", {{"parts", nlohmann::json::array({part(256, true)})}}}},
         "notes would sound at once"},
        {"steps",
         {{"music",
           {{"parts", {{{"steps", std::string(300, 'x')}, {"voice", {{"wave", "sine"}}}}}}}}},
         "music.parts[0].steps: a bar has at most 256 steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only std::runtime_error is caught. An exception of the JSON library is of another type
        // and would escape and fail the test, so the refusal has to be the recipe reader's own.
        try {
            SynthRecipe::FromJson(c.recipe, {});
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The shipped limits leave room: 32 layers of 32 points each are a recipe.
    nlohmann::json most = {{"layers", layers(32)}};
    most["layers"][0]["freq"] = curve(32);
    EXPECT_EQ(SynthRecipe::FromJson(most, {}).layers.size(), 32u);

    // A file of more recipes than any game needs is refused whole, once.
    testutil::TempDir dir;
    testutil::AssetsRoot root(dir.Path());
    nlohmann::json many = {{"recipes", nlohmann::json::array()}};
    many["recipes"].push_back({{"clip", "C0"}, {"layers", layers(32)}});
    // 1024 recipes after C0 make 1025, one over the limit. Each takes the 32 layers of C0 through
    // its base, so a small file would stand for 32800 layers.
    for (int i = 1; i <= 1024; ++i) {
        many["recipes"].push_back({{"clip", "C" + std::to_string(i)}, {"base", "C0"}});
    }
    root.Write("audio_recipes.json", many.dump());
    LogCapture log;
    EXPECT_TRUE(SoundBank::Get("C1", 0.1)->standIn);
    EXPECT_TRUE(log.Contains("1025 recipes, more than the limit of 1024"))
        << SoundBank::Problem("C1");
}

}  // namespace
