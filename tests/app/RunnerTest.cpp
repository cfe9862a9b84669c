#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <sstream>

#include "common/Subprocess.h"
#include "common/TempDir.h"

using testutil::RunDinopark;

namespace {

// Expects one JSON object a line and skips empty lines. Any other text on standard output makes
// parse throw, which fails the calling test.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            out.push_back(nlohmann::json::parse(line));
        }
    }
    return out;
}

TEST(RunnerTest, BadCommandLinesAreRefusedWithUsageAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The rates 0.5 and 1e-9 are positive numbers but lie below the lower bound of 1, so they show
    // that a range is checked and not just the sign. The last row uses an option that run accepts
    // and prefs does not.
    const Case cases[] = {
        {{}, "no command given"},
        {{"fly"}, "unknown command \"fly\""},
        {{"run", "--speed", "2"}, "unknown option \"--speed\""},
        {{"run", "--seconds"}, "option --seconds needs a value"},
        {{"run", "--seconds", "ten"}, "bad number \"ten\" for --seconds"},
        {{"run", "--fps", "-5"}, "bad number \"-5\" for --fps"},
        {{"run", "--fps", "1e-9"}, "bad number \"1e-9\" for --fps (a number from 1 to 10000)"},
        {{"run", "--fps", "0.5"}, "bad number \"0.5\" for --fps"},
        {{"run", "--pref", "Language"}, "bad value \"Language\" for --pref (KEY=VALUE)"},
        {{"run", "--scene", "Atlantis"}, "unknown scene \"Atlantis\""},
        {{"run", "--scene", "Menu", "--scene-file", "x.json"},
         "give one of --scene or --scene-file"},
        {{"prefs", "--seconds", "3"}, "unknown option \"--seconds\" for prefs"},
    };
    for (const Case& c : cases) {
        auto r = RunDinopark(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos)
            << "want: " << c.message << "\ngot: " << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
}

TEST(RunnerTest, HelpAndVersionAnswerOnStandardOutputWithStatusZero) {
    // No list here may be empty, because args.back() labels a failure.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"run", "--help"}, {"-h"}, {"check", "--help"}}) {
        auto r = RunDinopark(args);
        EXPECT_EQ(r.exitCode, 0) << args.back();
        EXPECT_NE(r.out.find("usage:"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("dinopark run"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    auto r = RunDinopark({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // rfind from position 0 tests that the output begins with the program's name; the version
    // after it is left open.
    EXPECT_EQ(r.out.rfind("dinopark ", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

// Texts from outside that are not UTF-8 (a preference given on the command line) reach the
// trace and the stored preferences replaced; the run goes on.
TEST(RunnerTest, TextsThatAreNotUtf8NeverStopARun) {
    testutil::TempDir data;
    std::string dir = data.Path().string();
    auto r = RunDinopark({"run", "--seconds", "0.5", "--data-dir", dir, "--pref",
                          "Nick=caf\xC3 \xFF\xFE", "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    bool seen = false;
    // The event is matched by its key alone; what became of the bytes is checked in the stored
    // preferences below.
    for (auto& l : Lines(r.out)) {
        seen = seen || (l["event"] == "pref.set" && l["key"] == "Nick");
    }
    EXPECT_TRUE(seen);
    auto prefs = RunDinopark({"prefs", "--data-dir", dir});
    ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
    // Each bad byte becomes one U+FFFD, written EF BF BD in UTF-8. C3 is cut short by the space
    // and gives the first; FF and FE, which never occur in UTF-8, give the other two.
    EXPECT_EQ(nlohmann::json::parse(prefs.out)["Nick"], "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(RunnerTest, SplashRunShowsTheMenuAfterThreeSecondsWithTheDeviceDroppedFirst) {
    testutil::TempDir data;
    auto r =
        RunDinopark({"run", "--seconds", "5", "--data-dir", data.Path().string(), "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto lines = Lines(r.out);
    double menuAt = -1, deviceAt = -1;
    for (auto& l : lines) {
        EXPECT_TRUE(l.contains("t") && l.contains("frame") && l.contains("event"));
        if (l["event"] == "vr.device" && l["name"] == "" && deviceAt < 0) {
            deviceAt = l["t"];
        }
        if (l["event"] == "scene.active" && l["scene"] == "Menu") {
            menuAt = l["t"];
        }
    }
    EXPECT_GE(menuAt, 3.0);
    EXPECT_GE(deviceAt, 0.0);
    EXPECT_LT(deviceAt, menuAt);
    // The menu's music stops and its banner hides after the save, as the quitting game
    // takes its objects down.
    auto last = std::find_if(lines.rbegin(), lines.rend(), [](const auto& l) {
        return l["event"] != "audio.stop" && l["event"] != "ad.banner.hide";
    });
    ASSERT_NE(last, lines.rend());
    EXPECT_EQ((*last)["event"], "pref.save") << "a run that ends normally saves the store";
}

TEST(RunnerTest, PreferencesOfOneRunAreReadByTheNext) {
    testutil::TempDir data;
    std::string dir = data.Path().string();
    auto first = RunDinopark({"run", "--seconds", "0.5", "--data-dir", dir, "--pref", "Language=3",
                              "--pref", "Nick=Rex"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Sets a different key, so Language and Nick can be in the final listing only if this run kept
    // what the first one stored.
    auto second =
        RunDinopark({"run", "--seconds", "0.5", "--data-dir", dir, "--pref", "DayCount=5"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    auto prefs = RunDinopark({"prefs", "--data-dir", dir});
    ASSERT_EQ(prefs.exitCode, 0);
    auto j = nlohmann::json::parse(prefs.out);
    EXPECT_EQ(j["Language"], 3) << "an integer when the value parses as one";
    EXPECT_EQ(j["Nick"], "Rex");
    EXPECT_EQ(j["DayCount"], 5);
}

TEST(RunnerTest, TourPrintsAReadableTimeline) {
    auto r = RunDinopark({"tour"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("scene \"Splash\" is now active"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("the VR runtime drops its device"), std::string::npos);
    EXPECT_NE(r.out.find("scene \"Menu\" is now active"), std::string::npos);
    // The visit: the park by tap and by gaze, walking, an episode ending through "Black".
    for (const char* step :
         {"the player: tap ParkButton", "scene \"IslandPark\" is now active",
          "the player: stick 0 1", "the player: gaze ParkButton",
          "the VR runtime loads the device \"cardboard\"", "the player: head pitch 14",
          "scene \"Epizode3\" is now active", "scene \"Black\" is now active"}) {
        EXPECT_NE(r.out.find(step), std::string::npos) << step;
    }
    EXPECT_LT(r.out.find("scene \"Black\" is now active"),
              r.out.rfind("scene \"Menu\" is now active"))
        << "the episode ends back in the menu";
    // Then a coaster ride, left through its board back to the menu.
    const size_t ride = r.out.find("scene \"SteelCoaster\" is now active");
    ASSERT_NE(ride, std::string::npos);
    EXPECT_NE(r.out.find("SteelCoasterMusic", ride), std::string::npos) << "the ride starts";
    EXPECT_LT(ride, r.out.rfind("scene \"Menu\" is now active"));
    // One ride of each other kind, each started from its board and left for the menu.
    size_t from = ride;
    for (const char* scene : {"Condor", "Trebuchet", "Airplane", "BumperCars"}) {
        const size_t at = r.out.find("scene \"" + std::string(scene) + "\" is now active", from);
        ASSERT_NE(at, std::string::npos) << scene;
        EXPECT_NE(r.out.find(std::string(scene) + "Music\"", at), std::string::npos) << scene;
        from = at;
    }
    EXPECT_NE(r.out.find("plays the sound \"Crash\"", from), std::string::npos);
    EXPECT_LT(from, r.out.rfind("scene \"Menu\" is now active"));
    // Read by a person: no debug lines, dates as dates, no event's raw fields.
    EXPECT_EQ(r.out.find("Unhandled event"), std::string::npos);
    EXPECT_EQ(r.out.find("log (debug)"), std::string::npos);
    const size_t fetched = r.out.find("remembers LastSuccessedFetchDate = ");
    ASSERT_NE(fetched, std::string::npos);
    EXPECT_EQ(r.out.substr(fetched + 35, 2), "20") << r.out.substr(fetched, 80);
    EXPECT_EQ(r.out.find("component.enabled"), std::string::npos);
    EXPECT_EQ(r.out.find("animator.state"), std::string::npos);

    auto verbose = RunDinopark({"tour", "--verbose"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.out.find("log (debug): Unhandled event: "), std::string::npos);
}

// Local work (the shipped file:// remote document and catalogue, the data directory, the
// disk cache) lands at frames the game clock fixes: two runs give the same trace whatever
// the machine's load, but for the wall-clock fetch date.
TEST(RunnerTest, TwoHeadlessRunsGiveTheSameTraceButForTheFetchDate) {
    std::vector<std::string> traces;
    for (int run = 0; run < 2; ++run) {
        // Each run needs a directory of its own, since the second would otherwise start with the
        // values stored by the first and give a different trace.
        testutil::TempDir data;
        auto r = RunDinopark(
            {"run", "--seconds", "6", "--data-dir", data.Path().string(), "--trace", "-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string text;
        for (auto& l : Lines(r.out)) {
            if (l["event"] == "pref.set" && l["key"] == "LastSuccessedFetchDate") {
                // Overwrites the one value taken from the wall clock and leaves the event in
                // place, so its frame and position are still compared.
                l["value"] = "(wall clock)";
            }
            text += l.dump() + "\n";
        }
        traces.push_back(text);
    }
    EXPECT_EQ(traces[0], traces[1]);
    // Two runs that failed alike would still be equal, so the absence of the download error is
    // checked separately.
    EXPECT_EQ(traces[0].find("Download image exception"), std::string::npos) << traces[0];
}

}  // namespace

namespace {

// A full disk (here /dev/full) under an output file is one message naming the file and a
// failed run, never a quiet success; a WAV file its header could not count is refused
// before the run starts.
TEST(RunnerTest, AnOutputFileThatCannotBeWrittenIsOneMessageAndAFailedRun) {
    testutil::TempDir data;
    const std::string dir = data.Path().string();
    auto audio = testutil::RunDinopark(
        {"run", "--seconds", "1", "--audio-out", "/dev/full", "--data-dir", dir});
    EXPECT_EQ(audio.exitCode, 2) << "refused at its header, before the run" << audio.err;
    const std::string told = "cannot write the audio file /dev/full: No space left on device";
    EXPECT_NE(audio.err.find(told), std::string::npos) << audio.err;
    EXPECT_EQ(audio.err.find(told), audio.err.rfind(told)) << "said once";

    auto trace =
        testutil::RunDinopark({"run", "--seconds", "1", "--trace", "/dev/full", "--data-dir", dir});
    EXPECT_EQ(trace.exitCode, 1) << trace.err;
    EXPECT_NE(trace.err.find("cannot write the trace file /dev/full"), std::string::npos)
        << trace.err;

    const auto wav = data.Path() / "long.wav";
    auto tooLong = testutil::RunDinopark(
        {"run", "--seconds", "30000", "--audio-out", wav.string(), "--data-dir", dir});
    EXPECT_EQ(tooLong.exitCode, 2) << tooLong.err;
    EXPECT_NE(tooLong.err.find("larger than the 4 GiB it can hold (at most 22369 s)"),
              std::string::npos)
        << tooLong.err;
    EXPECT_FALSE(std::filesystem::exists(wav)) << "nothing is started";
}

// A picture run ends in order: what it made is freed before it exits, so the sanitizer
// build's leak check at exit (the test command's options) finds nothing and the status is 0.
TEST(RunnerTest, APictureRunOfTheBlackSceneEndsCleanly) {
    testutil::TempDir dir;
    auto r = RunDinopark({"shot", "--scene", "Black", "--at", "0.5,3", "--out",
                          (dir.Path() / "pictures").string(), "--size", "320x180", "--data-dir",
                          (dir.Path() / "data").string()});
    if (r.exitCode == 2 && r.err.find("cannot draw") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine: " << r.err;
    }
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "pictures" / "3.png"));
}

}  // namespace
