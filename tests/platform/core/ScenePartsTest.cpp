/*
 * Checks how part placements are replaced by the objects of their part files. A fixture writes a
 * small folder of parts into a temporary directory, and SceneParts::Expand then rewrites a scene's
 * JSON in place and collects what is wrong as problems. Some tests compare the rewritten JSON,
 * others the problem lines, and the last runs the executable's check command on the same kind of
 * folder. Part files have to be on disk before an expansion or a check starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Subprocess.h"
#include "common/TempDir.h"
#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneParts.h"
#include "platform/core/Script.h"

using namespace platform;
using nlohmann::json;

namespace {

// Gives parts a number, a text and a reference to override. The names registered below are the
// ones override paths use, as in "Lamp/Bulb:PartProbe.value".
class PartProbe : public Script {
  public:
    int value = 0;
    std::string text;
    Ref<SceneObject> target;
};
REGISTER_SCRIPT(PartProbe, field("value", &PartProbe::value), field("text", &PartProbe::text),
                field("target", &PartProbe::target));

// A parts folder: a lamp (one object, a reference into itself), a street of
// two lamps and a sign (several objects, parts inside a part), and two parts
// that place each other.
class Parts {
  public:
    Parts() {
        // A reference starting with "./" is read from the place where the part is put, and it
        // follows a renaming: for LampA under /Town, "./Lamp/Bulb" ends up as "/Town/LampA/Bulb".
        Write("Lamp", R"({"objects": [{"name": "Lamp", "position": [0, 3, 0],
            "components": [{"type": "PartProbe", "value": 1, "target": "./Lamp/Bulb"}],
            "children": [{"name": "Bulb", "components": [{"type": "PartProbe", "value": 2}]},
                         {"name": "Glass"}]}]})");
        // Override paths start with the name the placement gives, so they say LampB and not Lamp.
        // LampB sets no position and keeps the part's [0, 3, 0].
        Write("Town/Street", R"({"objects": [
            {"part": "Lamp", "name": "LampA", "position": [1, 3, 0]},
            {"part": "Lamp", "name": "LampB", "set": {"LampB/Bulb:PartProbe.value": 5},
             "remove": ["LampB/Glass"]},
            {"name": "Sign", "components": [{"type": "PartProbe", "target": "./LampB/Bulb"}]}]})");
        Write("Loop/A", R"({"objects": [{"name": "A", "children": [{"part": "Loop/B"}]}]})");
        Write("Loop/B", R"({"objects": [{"name": "B", "children": [{"part": "Loop/A"}]}]})");
    }
    void Write(const std::string& name, const std::string& text) {
        auto file = dir / "scenes" / "parts" / (name + ".json");
        // A name may contain a folder, as Town/Street does, and an ofstream does not create
        // missing directories.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is written out
        // before the next expansion reads it. Writing an existing name replaces the whole file.
        std::ofstream(file) << text;
    }
    std::filesystem::path Folder() const { return dir / "scenes" / "parts"; }
    // The problems of expanding `scene`, as lines.
    std::vector<std::string> Problems(json scene) {
        std::vector<SceneProblem> problems;
        // Expand changes the JSON it is given; the scene came in by value, so the caller's copy
        // stays as it was.
        SceneParts::Expand(scene, "Park.json", Folder(), problems);
        std::vector<std::string> lines;
        for (auto& p : problems) {
            lines.push_back(p.ToString());
        }
        return lines;
    }
    testutil::TempDir dir;
};

// What the engine is given is exactly the objects written out: names, order,
// values, and the part's references rewritten for where it was placed.
TEST(ScenePartsTest, APlacedPartIsTheSameAsItsObjectsWrittenOut) {
    Parts parts;
    // A path without a colon names an object, one with a colon names a key or component field of
    // it. So "add" on "Lamp" appends the child Moth after Glass, "add" on "Lamp/Bulb:components"
    // appends a second PartProbe, and removing "Lamp:position" leaves the object with no position
    // key at all.
    json scene = json::parse(R"({"objects": [
        {"name": "Town", "children": [{"part": "Town/Street"}]},
        {"part": "Lamp", "add": {"Lamp": [{"name": "Moth"}], "Lamp/Bulb:components": [{"type": "PartProbe", "value": 7}]},
         "set": {"Lamp:PartProbe.text": "lit", "Lamp:PartProbe.target": "./Town/LampA",
                 "Lamp/Bulb:position": [0, -1, 0]},
         "remove": ["Lamp:position"]}]})");
    // JSON objects compare equal whatever the order of their keys, but arrays compare element by
    // element, so the order of children and components here is part of the expectation.
    json written = json::parse(R"({"objects": [
        {"name": "Town", "children": [
            {"name": "LampA", "position": [1, 3, 0],
             "components": [{"type": "PartProbe", "value": 1, "target": "/Town/LampA/Bulb"}],
             "children": [{"name": "Bulb", "components": [{"type": "PartProbe", "value": 2}]},
                          {"name": "Glass"}]},
            {"name": "LampB", "position": [0, 3, 0],
             "components": [{"type": "PartProbe", "value": 1, "target": "/Town/LampB/Bulb"}],
             "children": [{"name": "Bulb", "components": [{"type": "PartProbe", "value": 5}]}]},
            {"name": "Sign", "components": [{"type": "PartProbe", "target": "/Town/LampB/Bulb"}]}]},
        {"name": "Lamp",
         "components": [{"type": "PartProbe", "value": 1, "target": "/Town/LampA", "text": "lit"}],
         "children": [{"name": "Bulb", "position": [0, -1, 0],
                       "components": [{"type": "PartProbe", "value": 2},
                                      {"type": "PartProbe", "value": 7}]},
                      {"name": "Glass"}, {"name": "Moth"}]}]})");
    std::vector<SceneProblem> problems;
    // The message is evaluated only when the assertion fails, so front() is not called on the
    // empty list of a successful expansion.
    ASSERT_TRUE(SceneParts::Expand(scene, "Park.json", parts.Folder(), problems))
        << problems.front().ToString();
    EXPECT_EQ(scene, written) << scene.dump(2);

    // And the references resolve to the objects they name.
    testutil::TestWorld w;
    Scene made("Park", -1);
    ASSERT_TRUE(SceneFile::Instantiate(scene, "Park.json", made, problems));
    SceneObject* town = made.FindRoot("Town");
    ASSERT_NE(town, nullptr);
    SceneObject* sign = town->FindChild("Sign");
    ASSERT_NE(sign, nullptr);
    // Comparing pointers shows that the path led to LampB's own Bulb and not to the Bulb of LampA
    // or of the root Lamp, which have the same name.
    EXPECT_EQ(sign->GetComponent<PartProbe>()->target.Get(), town->FindChild("LampB/Bulb"));
}

// Parts are parsed once per process, but a part edited between two loads is read again.
TEST(ScenePartsTest, APartChangedOnDiskIsReadAgain) {
    Parts parts;
    // Parses a new scene on each call, since an expansion replaces the placement in it. Nothing is
    // overridden, so the value returned is the one in Lamp.json.
    auto lampValue = [&parts] {
        json scene = json::parse(R"({"objects": [{"part": "Lamp"}]})");
        std::vector<SceneProblem> problems;
        EXPECT_TRUE(SceneParts::Expand(scene, "Park.json", parts.Folder(), problems));
        return scene["objects"][0]["components"][0]["value"].get<int>();
    };
    EXPECT_EQ(lampValue(), 1);
    EXPECT_EQ(lampValue(), 1);
    parts.Write(
        "Lamp",
        R"({"objects": [{"name": "Lamp", "components": [{"type": "PartProbe", "value": 42}]}]})");
    EXPECT_EQ(lampValue(), 42);
    // A part that was read before must not stand in for a file that is gone: the expansion has to
    // fail.
    std::filesystem::remove(parts.Folder() / "Lamp.json");
    json scene = json::parse(R"({"objects": [{"part": "Lamp"}]})");
    std::vector<SceneProblem> problems;
    EXPECT_FALSE(SceneParts::Expand(scene, "Park.json", parts.Folder(), problems));
}

TEST(ScenePartsTest, AWrongOverrideIsOneProblemNamingTheSceneThePartAndThePath) {
    struct Case {
        const char* name;
        const char* placement;
        const char* line;
    };
    // The path in a line shows the placement's name if it has one (/Post), the part in brackets if
    // not (/[Lamp]), and /? if the part name itself is not acceptable. In the cycle case it runs
    // through the objects already expanded, A and B, to the placement that closes the loop.
    const Case cases[] = {
        {"no-child", R"({"part": "Lamp", "set": {"Lamp/Bulb2:PartProbe.value": 1}})",
         "Park.json: /[Lamp]: part \"Lamp\": override \"Lamp/Bulb2:PartProbe.value\": no object "
         "\"Lamp/Bulb2\" in the part"},
        {"no-field", R"({"part": "Lamp", "name": "Post", "set": {"Post/Bulb:PartProbe.valeu": 1}})",
         "Park.json: /Post: part \"Lamp\": override \"Post/Bulb:PartProbe.valeu\": PartProbe has "
         "no "
         "field \"valeu\""},
        {"no-component", R"({"part": "Lamp", "set": {"Lamp/Glass:PartProbe.value": 1}})",
         "Park.json: /[Lamp]: part \"Lamp\": override \"Lamp/Glass:PartProbe.value\": no component "
         "PartProbe on \"Lamp/Glass\""},
        {"remove-missing", R"({"part": "Lamp", "remove": ["Lamp/Wick"]})",
         "Park.json: /[Lamp]: part \"Lamp\": override \"Lamp/Wick\": no object \"Lamp/Wick\" in "
         "the part"},
        {"remove-unset-field", R"({"part": "Lamp", "remove": ["Lamp/Bulb:PartProbe.text"]})",
         "Park.json: /[Lamp]: part \"Lamp\": override \"Lamp/Bulb:PartProbe.text\": the part gives "
         "no value for it"},
        {"add-nowhere", R"({"part": "Lamp", "add": {"Lamp/Wick": [{"name": "Flame"}]}})",
         "Park.json: /[Lamp]: part \"Lamp\": add \"Lamp/Wick\": no object \"Lamp/Wick\" in the "
         "part"},
        {"missing-part", R"({"part": "Lantern"})",
         "Park.json: /[Lantern]: part \"Lantern\" (PARTS/Lantern.json): no such part"},
        {"outside-the-folder", R"({"part": "../Lamp"})",
         "Park.json: /?: \"part\" names a part under scenes/parts/ (letters, digits, _ and -, "
         "folders by /), got \"../Lamp\""},
        {"cycle", R"({"part": "Loop/A"})",
         "Park.json: /A/B/[Loop/A]: parts place each other in a cycle: Loop/A -> Loop/B -> Loop/A"},
        {"several-renamed", R"({"part": "Town/Street", "name": "Road"})",
         "Park.json: /Road: part \"Town/Street\": the part has 3 objects: only a part of one "
         "object is renamed or moved as a whole (set its objects' keys instead)"},
        {"unknown-key", R"({"part": "Lamp", "sett": {}})",
         "Park.json: /[Lamp]: part \"Lamp\": unknown placement property \"sett\" (known: part, "
         "name, tag, layer, active, position, rotation, scale, set, remove, add)"},
    };
    Parts parts;
    for (const Case& c : cases) {
        json scene = {{"objects", json::array({json::parse(c.placement)})}};
        std::string line = c.line;
        // The temporary folder is known only at run time, so the missing-part case carries the
        // placeholder PARTS, whose 5 characters are swapped for the real path. The search is
        // case-sensitive and leaves "scenes/parts/" alone.
        if (auto at = line.find("PARTS"); at != std::string::npos) {
            line.replace(at, 5, parts.Folder().string());
        }
        EXPECT_EQ(parts.Problems(scene), std::vector<std::string>{line}) << c.name;
    }
}

// The check and the load both expand: the check names the broken override once,
// and a scene without placements is read as it always was.
TEST(ScenePartsTest, CheckReportsAWrongOverrideOnceAndPassesAGoodScene) {
    Parts parts;
    // DINOPARK_ROOT below points the executable at the temporary directory, so the assets of the
    // source tree are linked in there.
    std::filesystem::create_directory_symlink(DP_SOURCE_DIR "/assets", parts.dir / "assets");
    // With an empty table, the later run without files has just the parts to go through. The
    // scenes folder already exists because the Parts constructor wrote below it.
    std::ofstream(parts.dir / "scenes" / "build.json") << R"({"scenes": []})";
    parts.Write("Bell", R"({"objects": [{"name": "Bell", "children": [
        {"name": "Clapper", "components": [{"type": "AudioSource", "volume": 0.5}]}]}]})");
    const auto bad = parts.dir / "Bad.json";
    std::ofstream(bad)
        << R"({"objects": [{"part": "Bell", "set": {"Bell/Clapper:AudioSource.volume": 1,
        "Bell/Wick:AudioSource.volume": 0.2}}]})";
    const auto good = parts.dir / "Good.json";
    std::ofstream(good) << R"({"objects": [{"name": "Tower", "children": [
        {"part": "Bell", "set": {"Bell/Clapper:AudioSource.loop": true}}]}]})";
    const std::vector<std::string> env = {"DINOPARK_ROOT=" + parts.dir.Path().string()};
    testutil::Process check(DP_DINOPARK_EXE, {"check", bad.string(), good.string()}, env);
    auto r = check.Wait(60.0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, bad.string() +
                         ": /[Bell]: part \"Bell\": override \"Bell/Wick:AudioSource.volume\": no "
                         "object \"Bell/Wick\" in the part\n");
    // Without files, every scene of the table and every part: a part no scene places yet
    // (here one whose override misses) and the cycle of Loop/A and Loop/B.
    parts.Write("Tower", R"({"objects": [{"name": "Tower", "children": [
        {"part": "Bell", "set": {"Bell/Tongue:AudioSource.volume": 1}}]}]})");
    testutil::Process all(DP_DINOPARK_EXE, {"check"}, env);
    r = all.Wait(60.0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto folder = parts.Folder().string();
    // A part is expanded as if it were a scene, so a line starts with the part's own file and root
    // object. The cycle shows up twice, once entered from A and once from B. Bad.json and
    // Good.json are absent because they are neither in the table nor in the parts folder.
    EXPECT_EQ(r.out,
              folder + "/Loop/A.json: /A/B/[Loop/A]: parts place each other in a cycle: " +
                  "Loop/A -> Loop/B -> Loop/A\n" + folder +
                  "/Loop/B.json: /B/A/[Loop/B]: parts place each other in a cycle: " +
                  "Loop/B -> Loop/A -> Loop/B\n" + folder +
                  "/Tower.json: /Tower/[Bell]: part \"Bell\": override " +
                  "\"Bell/Tongue:AudioSource.volume\": no object \"Bell/Tongue\" in the part\n");
}

}  // namespace
