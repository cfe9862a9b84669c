/*
 * Runs the game's program as a child process and compares its exit code and output when it is
 * given good, broken and hostile files. Most tests write small files into a temporary folder, pass
 * their paths to `check` or `run` and look for the exact wording. The two commands answer
 * differently: `check` lists problems on standard output and exits with 1, while `run` refuses a
 * file on standard error and exits with 2. Tests that need their own controllers or textures build
 * a small tree and point DINOPARK_ROOT at it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/Subprocess.h"
#include "common/TempDir.h"
#include "platform/gfx/OffscreenTarget.h"
#include "platform/io/Picture.h"

using testutil::RunDinopark;

namespace {

TEST(CheckTest, TheShippedScenesPass) {
    // Without a path, check goes through the shipped scenes. Standard output is for problem lines,
    // so a pass leaves it empty.
    auto r = RunDinopark({"check"});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "") << "no problem lines";
}

TEST(CheckTest, EachBrokenFileGetsOnePreciseLine) {
    // One broken file: `name` becomes its file name, `json` its content and `line` the problem
    // expected after the path.
    struct Case {
        const char* name;
        const char* json;
        const char* line;  // after "<file>: "
    };
    // Each file breaks one thing and is otherwise valid, so exactly one line is due. For example
    // "dealy" for "delay" must name the object /Timer, the component and field, and the fields
    // that are known. The missing model stands on an inactive child: check looks at inactive
    // objects too.
    const Case cases[] = {
        {"unknown-type", R"({"objects": [{"name": "Gate", "components": [{"type": "Gaet"}]}]})",
         "/Gate: Gaet: unknown component type \"Gaet\""},
        {"unknown-field",
         R"({"objects": [{"name": "Timer", "components": [{"type": "LoadSceneOnStart", "dealy": 2}]}]})",
         "/Timer: LoadSceneOnStart.dealy: unknown field (known: sceneName, delay)"},
        {"wrong-type",
         R"({"objects": [{"name": "Timer", "components": [{"type": "LoadSceneOnStart", "delay": "soon"}]}]})",
         "/Timer: LoadSceneOnStart.delay: expected a number, got \"soon\""},
        {"missing-object",
         R"({"objects": [{"name": "Loader", "components": [{"type": "SceneLoader", "loadingImage": "/Canvas/Image"}]}]})",
         "/Loader: SceneLoader.loadingImage: no object at path \"/Canvas/Image\""},
        {"missing-method",
         R"({"objects": [{"name": "Loader", "components": [{"type": "SceneLoader"}]},
                         {"name": "Go", "components": [{"type": "Button",
                            "onClick": [{"target": "/Loader", "method": "Lod", "arg": "Menu"}]}]}]})",
         "/Go: Button.onClick: [0]: no component of /Loader has a method \"Lod\""},
        {"unlisted-clip",
         R"({"objects": [{"name": "Rex", "components": [{"type": "AudioSource", "clip": "NoSuchRoar"}]}]})",
         "/Rex: AudioSource.clip: unknown audio clip \"NoSuchRoar\" (not listed in "
         "assets/audio_clips.json)"},
        {"unknown-mesh",
         R"({"objects": [{"name": "Rex", "components": [{"type": "MeshRenderer", "mesh": "Cub"}]}]})",
         "/Rex: MeshRenderer.mesh: unknown mesh \"Cub\" (a primitive: Cube, Sphere, Capsule, "
         "Cylinder, Cone, Plane, Quad; \"models/<Name>\" for assets/models/<Name>.json; "
         "\"track/<clip>\" or \"track/suspended/<clip>\" for scenes/clips/<clip>.json)"},
        {"missing-model",
         R"({"objects": [{"name": "Dinos", "children": [{"name": "Rex", "active": false,
              "components": [{"type": "MeshRenderer", "mesh": "models/NoSuchDino"}]}]}]})",
         "/Dinos/Rex: MeshRenderer.mesh: assets/models/NoSuchDino.json: no such file"},
        {"missing-texture",
         R"({"objects": [{"name": "Sign", "components": [{"type": "MeshRenderer", "mesh": "Quad",
              "material": {"mainTexture": "signs/NoSuchSign"}}]}]})",
         "/Sign: MeshRenderer.material: no texture \"signs/NoSuchSign\" (looked for "
         "assets/textures/signs/NoSuchSign.png and .jpg); shown magenta"},
        {"missing-track-clip",
         R"({"objects": [{"name": "Track", "components": [{"type": "MeshRenderer", "mesh": "track/NoSuchClip"}]}]})",
         "/Track: MeshRenderer.mesh: "},
    };
    testutil::TempDir dir;
    for (const Case& c : cases) {
        auto file = dir / (std::string(c.name) + ".json");
        // The unnamed stream is closed at the end of the statement, so the content is on disk
        // before the program starts.
        std::ofstream(file) << c.json;
        auto r = RunDinopark({"check", file.string()});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        // Here the expected text is just the beginning of the line, so it is compared from
        // position 0 and the rest is searched for the clip's name.
        if (std::string(c.name) == "missing-track-clip") {
            // The clip reader words its own message; it names the clip's file.
            EXPECT_EQ(r.out.rfind(file.string() + ": " + c.line, 0), 0u) << r.out;
            EXPECT_NE(r.out.find("NoSuchClip"), std::string::npos) << r.out;
            continue;
        }
        // Comparing the whole output also rules out a second line for the same mistake.
        EXPECT_EQ(r.out, file.string() + ": " + c.line + "\n") << c.name;
    }
}

// Components and state hooks share one registry of names: a hook placed as a component, a
// component named as a hook and a misspelt hook are each one line naming file and place (the
// controller's own file and the hook's place in it).
TEST(CheckTest, AStateHookTypeIsCheckedByKindWhereverItIsNamed) {
    // With DINOPARK_ROOT set the program takes its data from this folder, so the folder needs the
    // assets (a link is enough) and the list of scenes. The controllers are the test's own.
    testutil::TempDir root;
    std::filesystem::create_directories(root / "scenes" / "animators");
    std::filesystem::create_directory_symlink(DP_SOURCE_DIR "/assets", root / "assets");
    std::filesystem::copy_file(DP_SOURCE_DIR "/scenes/build.json", root / "scenes" / "build.json");
    // Three hooks: a correct one, a misspelt one and a component type. The first run reports the
    // misspelt one and not the third, since a controller yields its first mistake only. That is
    // why the file is rewritten further down with the component type alone.
    std::ofstream(root / "scenes" / "animators" / "Rex.json") << R"({"states": [{"name": "Idle",
        "hooks": [{"type": "TrexRoarStrong"}, {"type": "TrexRoarStrog"}, {"type": "AudioSource"}]}]})";
    const auto scene = root / "Rex.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Rex", "components": [
        {"type": "TrexRoarStrong"}, {"type": "Animator", "controller": "Rex"}]}]})";
    // Started through Process because the program needs its own environment here; Wait takes the
    // longest time to allow, in seconds.
    testutil::Process check(DP_DINOPARK_EXE, {"check", scene.string()},
                            {"DINOPARK_ROOT=" + root.Path().string()});
    auto r = check.Wait(60.0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string controller = (root / "scenes" / "animators" / "Rex.json").string();
    // Two lines in the order of the components. The second carries both places: the scene object
    // that names the controller, then the controller's file and the hook's index, which counts
    // from 0.
    EXPECT_EQ(r.out, scene.string() +
                         ": /Rex: TrexRoarStrong: \"TrexRoarStrong\" is a state hook type, " +
                         "not a component type\n" + scene.string() +
                         ": /Rex: Animator.controller: animator controller \"Rex\": " + controller +
                         ": states[0].hooks[1].type: unknown state hook type \"TrexRoarStrog\"\n");
    std::ofstream(root / "scenes" / "animators" / "Rex.json") << R"({"states": [{"name": "Idle",
        "hooks": [{"type": "AudioSource"}]}]})";
    testutil::Process again(DP_DINOPARK_EXE, {"check", scene.string()},
                            {"DINOPARK_ROOT=" + root.Path().string()});
    r = again.Wait(60.0);
    // The scene file is unchanged, so its line about TrexRoarStrong comes again; the new message
    // is therefore searched for within the output instead of compared with all of it.
    EXPECT_NE(r.out.find(controller + ": states[0].hooks[0].type: \"AudioSource\" is a component "
                                      "type, not a state hook type"),
              std::string::npos)
        << r.out;
}

TEST(CheckTest, SceneFileRunsTheDocumentedExample) {
    // A data folder of its own keeps the run away from preferences saved elsewhere.
    testutil::TempDir data;
    auto r = RunDinopark({"run", "--scene-file", DP_SOURCE_DIR "/docs/examples/Welcome.json",
                          "--seconds", "3", "--data-dir", data.Path().string(), "--trace", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    std::string line;
    std::vector<std::pair<std::string, std::string>> scenes;
    // With "--trace -" standard output is one JSON object per line. A line of anything else makes
    // parse throw, which fails the test.
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j["event"] == "scene.active") {
            scenes.emplace_back(j["scene"], std::to_string(j["t"].get<double>()));
        }
    }
    ASSERT_EQ(scenes.size(), 2u) << r.out;
    EXPECT_EQ(scenes[0].first, "Welcome") << "the name the file declares";
    EXPECT_EQ(scenes[1].first, "Menu");
    // The example moves on to the menu after two seconds; the run of three seconds leaves room for
    // that.
    EXPECT_GE(std::stod(scenes[1].second), 2.0);
}

TEST(CheckTest, AMissingSceneFileIsRefusedNamingThePath) {
    auto r = RunDinopark({"run", "--scene-file", "/nonexistent/Park.json"});
    // A refused option gives 2, unlike the 1 of a check that found problems.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("/nonexistent/Park.json"), std::string::npos) << r.err;
}

// Files a hostile or broken source could hand the game: each is refused with one clear line,
// and nothing crashes, hangs or reads without end.
TEST(CheckTest, HostileFilesAreRefusedWithoutCrashOrEndlessRead) {
    // Builds `depth` objects inside each other with a leaf at the bottom. Each link adds two
    // levels of JSON, its object and its "children" array: chain(1) is {"objects": [{"name": "n",
    // "children": [{"name": "leaf"}]}]}, five levels deep.
    auto chain = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += R"({"name": "n", "children": [)";
            close += "]}";
        }
        return R"({"objects": [)" + open + R"({"name": "leaf"})" + close + "]}";
    };
    struct Case {
        const char* name;
        std::string json;
        const char* fragment;
    };
    // The two depths reach different limits. chain(12000) is far beyond 256 JSON levels;
    // chain(120) has 2 + 240 + 1 = 243, so it parses and then fails on its 121 nested objects. The
    // numbers do likewise: 1e999 does not fit a double and fails while being read, whereas 1e39
    // fits a double but not a float (at most about 3.4e38) and fails at its field. The byte C3
    // starts a two-byte UTF-8 character whose second byte is missing.
    const Case cases[] = {
        {"deep-json", chain(12000), "nested deeper than 256 levels"},
        {"deep-objects", chain(120), "children: objects nested deeper than 100 levels"},
        {"huge-number",
         R"({"objects": [{"name": "T", "components": [{"type": "LoadSceneOnStart", "delay": 1e999}]}]})",
         "delay: the number 1e999 is beyond the range of a double"},
        {"beyond-float",
         R"({"objects": [{"name": "T", "components": [{"type": "LoadSceneOnStart", "delay": 1e39}]}]})",
         "/T: LoadSceneOnStart.delay: the number 1e+39 is beyond the range of a float"},
        {"beyond-float-vector", R"({"objects": [{"name": "T", "position": [0, -4e38, 0]}]})",
         "/T: position: the number -4e+38 at [1] is beyond the range of a float"},
        {"half-character", "{\"objects\": [{\"name\": \"caf\xC3\"}]}", "malformed JSON"},
    };
    testutil::TempDir dir;
    for (const Case& c : cases) {
        auto file = dir / (std::string(c.name) + ".json");
        std::ofstream(file) << c.json;
        auto r = RunDinopark({"check", file.string()});
        EXPECT_EQ(r.exitCode, 1) << c.name << r.err.substr(0, 300);
        EXPECT_NE(r.out.find(c.fragment), std::string::npos)
            << c.name << ": " << r.out.substr(0, 400);
        // The dump is the real test: it throws on a string that is not valid UTF-8, so a message
        // that copied the broken byte of "half-character" would fail here.
        EXPECT_TRUE(nlohmann::json(r.out).dump().size() > 0) << "output is valid UTF-8";
    }
    // Files that are not files: a device without end, a named pipe nobody writes to.
    const std::string pipe = (dir / "pipe.json").string();
    // Opening a pipe for reading normally waits until somebody opens it for writing, and /dev/zero
    // has no end. The program must therefore look at the kind of file before it reads, or these
    // runs would not finish.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    testutil::TempDir data;
    // Each path goes through all three ways in: check, the input script and the scene file.
    for (const std::string& path : {std::string("/dev/zero"), pipe}) {
        auto checked = RunDinopark({"check", path});
        EXPECT_EQ(checked.exitCode, 1) << path;
        EXPECT_NE(checked.out.find(path + " is not a regular file"), std::string::npos)
            << checked.out;
        for (const char* flag : {"--input", "--scene-file"}) {
            auto r = RunDinopark({"run", flag, path, "--data-dir", data.Path().string()});
            EXPECT_EQ(r.exitCode, 2) << flag;
            EXPECT_NE(r.err.find(path + " is not a regular file"), std::string::npos)
                << flag << r.err;
        }
    }
    auto input = dir / "input.json";
    // An input script is a list of steps, so the message places the mistake by index: [0] is the
    // first step.
    std::ofstream(input) << R"([{"at": 1, "timeScale": 1e999}])";
    auto r = RunDinopark({"run", "--input", input.string(), "--data-dir", data.Path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("[0].timeScale: the number 1e999 is beyond the range of a double"),
              std::string::npos)
        << r.err;
    // Replaces the same file. 1e39 gets through as a double and is refused at the pitch, which is
    // a float.
    std::ofstream(input) << R"([{"at": 1, "head": {"pitch": 1e39}}])";
    r = RunDinopark({"run", "--input", input.string(), "--data-dir", data.Path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("pitch: the number 1e+39 is beyond the range of a float"),
              std::string::npos)
        << r.err;
}

// check names every texture the game would draw as the magenta stand-in: missing, not a
// picture, cut short or larger than drawing allows, each where a scene names it.
TEST(CheckTest, EveryTextureTheGameWouldReplaceIsReported) {
    // This root holds textures and nothing else; the scene is passed by its path.
    testutil::TempDir root;
    const auto textures = root / "assets" / "textures";
    std::filesystem::create_directories(textures);
    // 64 x 64 pixels of four bytes each, 16384 bytes with one value throughout.
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 180);
    std::string error;
    // An ASSERT, since the cut and the oversized PNG are both made from this file.
    ASSERT_TRUE(platform::gfx::WritePng(textures / "Good.png", 64, 64, pixels, error)) << error;
    std::ifstream in(textures / "Good.png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last 12 bytes of a PNG are its end chunk, so cutting off 30 also takes 18 bytes of what
    // stands before it.
    std::ofstream(textures / "Cut.png", std::ios::binary) << png.substr(0, png.size() - 30);
    platform::io::Picture picture;
    picture.width = picture.height = 64;
    picture.rgba = pixels;
    const std::string jpeg = picture.EncodeJpeg().value();
    std::ofstream(textures / "CutPhoto.jpg", std::ios::binary) << jpeg.substr(0, jpeg.size() / 2);
    // A header that declares 8192 x 8192 pixels: more than drawing takes (4096 x 4096).
    std::string big = png;
    // The width is at byte 16 and the height at byte 20: 8 bytes of signature, 4 of chunk length
    // and 4 of chunk name come first. Both are big-endian, so 00 00 20 00 is 8192. The length 4 is
    // given to the string because it would otherwise end at the first zero byte.
    for (int at : {16, 20}) {
        big.replace(static_cast<size_t>(at), 4, std::string("\0\0\x20\0", 4));
    }
    // The header chunk's checksum covers its name and data, 4 + 13 = 17 bytes from byte 12. It has
    // to match the new size, or the file would count as damaged instead of too large.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(big.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        // Stored right after those 17 bytes, at 12 + 17 = 29, with the highest byte first: the
        // shifts are 24, 16, 8 and 0.
        big[static_cast<size_t>(29 + i)] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    }
    std::ofstream(textures / "Big.png", std::ios::binary) << big;
    const auto scene = root / "Wall.json";
    std::ofstream(scene) << R"({"objects": [
        {"name": "Good", "components": [{"type": "RawImage", "texture": "Good"}]},
        {"name": "Cut", "components": [{"type": "RawImage", "texture": "Cut"}]},
        {"name": "Photo", "components": [{"type": "RawImage", "texture": "CutPhoto"}]},
        {"name": "Big", "components": [{"type": "RawImage", "texture": "Big"}]},
        {"name": "Gone", "components": [{"type": "RawImage", "texture": "Gone"}]}]})";
    testutil::Process check(DP_DINOPARK_EXE, {"check", scene.string()},
                            {"DINOPARK_ROOT=" + root.Path().string()});
    auto r = check.Wait(120);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string at = scene.string() + ": ";
    // Each line is looked for anywhere in the output, so neither the order nor the words after the
    // quoted part are fixed.
    for (const std::string& line :
         {at + "/Cut: RawImage.texture: " + (textures / "Cut.png").string() + ": damaged PNG",
          at + "/Photo: RawImage.texture: " + (textures / "CutPhoto.jpg").string() +
              ": damaged JPEG",
          at + "/Big: RawImage.texture: " + (textures / "Big.png").string() +
              ": picture of 8192 x 8192 pixels is larger than the limit",
          at + "/Gone: RawImage.texture: no texture \"Gone\""}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    }
    // The intact picture is the counterpart: it must not be reported along with the four others.
    EXPECT_EQ(r.out.find("/Good:"), std::string::npos) << r.out;
    // The summary goes to standard error, apart from the problem lines.
    EXPECT_NE(r.err.find("1 scene files checked, 4 problems"), std::string::npos) << r.err;
}

}  // namespace
