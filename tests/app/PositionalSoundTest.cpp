// What a player hears, measured on the game's own recordings (--audio-out):
// a dinosaur on the left is louder in the left ear while it calls, the music
// sounds the same in both, and an episode whose sounds stand around the
// viewer is balanced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/Subprocess.h"
#include "common/TempDir.h"

namespace {

constexpr int kRate = 48000;

struct Recording {
    std::vector<std::int16_t> samples;  // left, right, left, ...

    // Mean power of each channel from `from` to `to` seconds, in dB.
    std::pair<double, double> Level(double from, double to) const {
        const size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
        double l = 0, r = 0;
        for (size_t i = a; i < b && 2 * i + 1 < samples.size(); ++i) {
            l += double(samples[2 * i]) * samples[2 * i];
            r += double(samples[2 * i + 1]) * samples[2 * i + 1];
        }
        const double n = double(b - a);
        return {10 * std::log10(l / n + 1e-9), 10 * std::log10(r / n + 1e-9)};
    }
};

Recording Record(const std::string& scene, double seconds) {
    testutil::TempDir dir;
    const std::string wav = (dir.Path() / "heard.wav").string();
    auto r =
        testutil::RunDinopark({"run", "--scene", scene, "--seconds", std::to_string(seconds),
                               "--data-dir", (dir.Path() / "data").string(), "--audio-out", wav});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording rec;
    if (bytes.size() > 44) {
        rec.samples.resize((bytes.size() - 44) / 2);
        std::memcpy(rec.samples.data(), bytes.data() + 44, rec.samples.size() * 2);
    }
    return rec;
}

TEST(PositionalSoundTest, InTheParkTheRaptorOnTheLeftCallsIntoTheLeftEar) {
    const Recording park = Record("IslandPark", 30);
    ASSERT_EQ(park.samples.size(), 2u * 30 * kRate);
    const auto [callL, callR] = park.Level(9.0, 10.5);  // the raptor's screech, 10 m to the left
    EXPECT_GT(callL - callR, 3.0) << "left " << callL << " dB, right " << callR << " dB";
}

// The park's animals call from the first frame, so the music is heard alone in the menu.
TEST(PositionalSoundTest, TheMusicIsCentred) {
    const Recording menu = Record("Menu", 4);
    const auto [musicL, musicR] = menu.Level(0.5, 3.5);
    EXPECT_NEAR(musicL, musicR, 0.05);
}

// In the paddock episode the T-rex comes straight at the rider; the other episodes'
// animals call from where they stand, mostly off to one side.
TEST(PositionalSoundTest, EpisodesAreBalancedWhenNothingStandsOffCentre) {
    for (const char* episode : {"Epizode3"}) {
        SCOPED_TRACE(episode);
        const Recording heard = Record(episode, 25);
        const auto [l, r] = heard.Level(0.0, 25.0);
        EXPECT_LT(std::abs(l - r), 1.0) << "left " << l << " dB, right " << r << " dB";
    }
}

}  // namespace
