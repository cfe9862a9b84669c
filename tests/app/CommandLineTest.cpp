/*
 * Tests the command-line parser directly, without starting the program. The parser returns an
 * empty result and a message for a refused line, or the filled-in command for an accepted one. Two
 * helpers, Refusal and Accepted, check which of the two came and hand on the message or the
 * command. The tests cover the wording of the refusals, the field each option ends up in, and the
 * special place of help and version.
 */
#include "app/runner/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Parses arguments that must be refused and returns the message. An accepted line fails the test
// but does not stop it, so the remaining cases still run.
std::string Refusal(const Args& args) {
    std::string error;
    auto cl = runner::ParseCommandLine(args, error);
    EXPECT_FALSE(cl) << "accepted: " << (args.empty() ? "" : args[0]);
    return error;
}

// Parses arguments that must be accepted. When they are refused, the test fails with the parser's
// message and gets a default command, so the callers can read fields without a check of their own.
runner::CommandLine Accepted(const Args& args) {
    std::string error;
    auto cl = runner::ParseCommandLine(args, error);
    EXPECT_TRUE(cl) << error;
    return cl ? *cl : runner::CommandLine{};
}

// Every refusal is one line naming the option and what it takes (the cases
// RunnerTest runs through the program are not repeated here).
TEST(CommandLineTest, RefusalsNameTheOptionAndWhatItTakes) {
    // `message` is the beginning of the expected refusal. Where the bracketed explanation has been
    // spelt out in one case, later ones may leave it out.
    struct Case {
        Args args;
        std::string message;
    };
    // Many cases lie just outside a limit: 86401 seconds, 10001 frames, a side of 16385.
    // 16384x16384 keeps to the limit of each side but has four times the pixels of 8192x8192.
    // "1e308" is a finite number and still too large. "1," splits into "1" and an empty time, and
    // the empty one is named.
    const Case cases[] = {
        {{"run", "--seconds", "ten"},
         "bad number \"ten\" for --seconds (a number above 0 and at most 86400)"},
        {{"run", "--seconds", "0"}, "bad number \"0\" for --seconds"},
        {{"run", "--seconds", "inf"}, "bad number \"inf\" for --seconds"},
        {{"run", "--seconds", "1e308"}, "bad number \"1e308\" for --seconds"},
        {{"play", "--seconds", "86401"}, "bad number \"86401\" for --seconds"},
        {{"run", "--fps", "-5"}, "bad number \"-5\" for --fps (a number from 1 to 10000)"},
        {{"run", "--fps", "10001"}, "bad number \"10001\" for --fps"},
        {{"run", "--size", "16384x16384"},
         "bad size \"16384x16384\" for --size (WIDTHxHEIGHT in pixels, 1 to 16384 a side and at "
         "most 8192x8192 in all)"},
        {{"run", "--size", "16385x1"}, "bad size \"16385x1\" for --size"},
        {{"run", "--size", "0x10"}, "bad size \"0x10\" for --size"},
        {{"run", "--size", "640"}, "bad size \"640\" for --size"},
        {{"run", "--size", "64.5x10"}, "bad size \"64.5x10\" for --size"},
        {{"shot", "--at", "1e9", "--out", "d"},
         "bad time \"1e9\" for --at (seconds from 0 to 86400)"},
        {{"shot", "--at", "1,-1", "--out", "d"}, "bad time \"-1\" for --at"},
        {{"shot", "--at", "1,", "--out", "d"}, "bad time \"\" for --at"},
        {{"shot", "--at", "1"}, "shot needs --at T[,T...] and --out DIR"},
        {{"shot", "--out", "d", "--at", "1", "--seconds", "3"},
         "option --seconds is not for shot (its clock runs to the last --at)"},
        {{"play", "--fps", "30"}, "option --fps is not for play (it runs at the display's rate)"},
        {{"play", "--trace", "-"}, "option --trace is for run only"},
        {{"run", "--at", "1"}, "unknown option \"--at\""},
        {{"run", "--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"run", "--set", "=3"}, "bad value \"=3\" for --set (KEY=VALUE)"},
        {{"run", "--scene", "Menu", "--scene-file", "x.json"},
         "give one of --scene or --scene-file, once"},
        {{"run", "--scene", "Menu", "--scene", "Park"},
         "give one of --scene or --scene-file, once"},
        {{"run", "--data-dir", ""}, "--data-dir needs a folder"},
        {{"tour", "--shots", ""}, "--shots needs a folder"},
        {{"prefs", "--seconds", "3"}, "unknown option \"--seconds\" for prefs"},
        {{"notifications", "extra"}, "unknown option \"extra\" for notifications"},
        {{"check", "--strict"}, "unknown option \"--strict\" for check"},
        // An unknown word is reported before the values are checked.
        {{"run", "--fps", "0", "--speed", "2"}, "unknown option \"--speed\""},

    };
    for (const Case& c : cases) {
        const std::string error = Refusal(c.args);
        // rfind with position 0 finds the text at the very start or not at all, so the refusal has
        // to begin with it.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "want: " << c.message << "\ngot:  " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(CommandLineTest, EveryOptionReachesItsField) {
    // Takes the limits themselves, which must still be accepted: 86400 seconds, 10000 frames, and
    // 16384x4096, which has exactly as many pixels as 8192x8192.
    auto cl =
        Accepted({"run",        "--scene",    "Menu",       "--seconds",   "86400",    "--fps",
                  "10000",      "--data-dir", "d",          "--pref",      "Nick=Rex", "--pref",
                  "Language=3", "--set",      "a.b=c=d",    "--trace",     "-",        "--input",
                  "in.json",    "--size",     "16384x4096", "--audio-out", "a.wav"});
    EXPECT_EQ(cl.command, "run");
    EXPECT_EQ(cl.run.scene, "Menu");
    EXPECT_EQ(cl.run.seconds, 86400);
    EXPECT_TRUE(cl.run.secondsGiven);
    EXPECT_EQ(cl.run.fps, 10000);
    EXPECT_EQ(cl.run.dataDir, "d");
    ASSERT_EQ(cl.run.prefs.size(), 2u);
    // A repeated --pref adds an entry, in the order given.
    EXPECT_EQ(cl.run.prefs[1], (std::pair<std::string, std::string>{"Language", "3"}));
    ASSERT_EQ(cl.run.settings.size(), 1u);
    // Split at the first "=", so the value may contain more of them: "a.b=c=d" is the key "a.b"
    // with the value "c=d".
    EXPECT_EQ(cl.run.settings[0], (std::pair<std::string, std::string>{"a.b", "c=d"}));
    EXPECT_EQ(cl.run.traceFile, "-");
    EXPECT_EQ(cl.run.inputFile, "in.json");
    EXPECT_EQ(cl.run.width, 16384);
    EXPECT_EQ(cl.run.height, 4096);
    EXPECT_EQ(cl.run.audioOut, "a.wav");

    cl = Accepted({"shot", "--scene-file", "s.json", "--at", "0,2.5,86400", "--out", "pics",
                   "--size", "8192x8192"});
    EXPECT_EQ(cl.run.sceneFile, "s.json");
    // The labels keep each time as it was typed, next to the parsed number: "2.5" and 2.5. Both
    // ends of the range, 0 and 86400, are allowed.
    EXPECT_EQ(cl.run.shotLabels, (std::vector<std::string>{"0", "2.5", "86400"}));
    EXPECT_EQ(cl.run.shotTimes, (std::vector<double>{0, 2.5, 86400}));
    EXPECT_EQ(cl.run.outDir, "pics");
    // The length of a shot run follows from its last time, so it does not count as given by the
    // user.
    EXPECT_FALSE(cl.run.secondsGiven);

    cl = Accepted({"play", "--fullscreen", "--seconds", "3"});
    EXPECT_TRUE(cl.run.fullscreen);
    EXPECT_EQ(cl.run.seconds, 3);

    cl = Accepted({"tour", "--data-dir", "d", "--shots", "s"});
    // --shots of tour fills the same field as --out of shot.
    EXPECT_EQ(cl.run.outDir, "s");
    // Plain words after check are taken as files, in their order.
    EXPECT_EQ(Accepted({"check", "a.json", "b.json"}).paths,
              (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(Accepted({"prefs", "--data-dir", "d"}).run.dataDir, "d");
    EXPECT_EQ(Accepted({"notifications"}).command, "notifications");
}

// Help wins wherever it stands, even after a mistake; the version only first.
TEST(CommandLineTest, HelpAnywhereAndTheVersionFirst) {
    // Three of the lines hold nothing wrong; "run --speed" and "fly" would be refused without the
    // request for help.
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"run", "--speed", "--help"},
                             Args{"check", "-h"}, Args{"fly", "--help"}}) {
        EXPECT_EQ(Accepted(args).command, "help");
    }
    EXPECT_EQ(Accepted({"--version"}).command, "version");
    // After a command the word is treated like any other unknown option.
    EXPECT_EQ(Refusal({"run", "--version"}), "unknown option \"--version\"");
}

}  // namespace
