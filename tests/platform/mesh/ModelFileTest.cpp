/*
 * Builds meshes from model descriptions and judges them by their geometry: closed edges, normals
 * that agree with the winding, enclosed volume and bounds. Most tests give JSON straight to the
 * parser, which fills either one whole mesh or a rig of pieces about pivots, or else returns false
 * with one message. The last test goes a step further out: model files are written under a
 * temporary assets root, renderers name them, and the mesh library resolves each name to a mesh or
 * a placeholder while the world's log collects the complaints.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../render/AssetsRoot.h"
#include "MeshChecks.h"
#include "common/TempDir.h"
#include "common/TestWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/mesh/ModelFile.h"
#include "platform/mesh/Primitives.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// Covers the ways a part can be written: a colour as hex text, as a list or left out, a scale as
// one number or three, and a loft point with one radius or two.
TEST(ModelFile, PartsArePlacedColouredAndMirrored) {
    const auto doc = nlohmann::json::parse(R"({
      "parts": [
        {"shape": "Cube", "position": [0, 1, 0], "scale": [2, 1, 1], "color": "#FF0000"},
        {"loft": [[0.5, 0, 0, 0.1], [1.5, 0, 0, 0.2, 0.1]], "sides": 5, "color": [0, 0, 1],
         "mirror": true, "name": "arm"},
        {"shape": "Sphere", "rotation": [0, 90, 0], "scale": 0.5, "smooth": true}
      ]})");
    Mesh m;
    std::string error;
    ASSERT_TRUE(ModelFile::Parse(doc, m, error)) << error;
    // The parts overlap in space, but this check looks at edges one by one, so a model of several
    // closed parts passes as long as no two parts share an edge.
    EXPECT_EQ(testutil::OpenEdges(m), "");
    // Catches a mirror that reflects positions and normals but keeps the order of the corners: a
    // reflection turns the winding round, so each triangle of the second arm would then face
    // against its normals.
    EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
    EXPECT_GT(testutil::SignedVolume(m), 0.0);
    // The cube spans x -1..1; the arm and its reflection end in flat caps at 1.5 either way.
    EXPECT_NEAR(m.bounds.min.x, -1.5f, 1e-4f);
    EXPECT_NEAR(m.bounds.max.x, 1.5f, 1e-4f);
    // The cube is 1 high and centred at y = 1, so its top is at 1.5; the arm and the half-size
    // sphere stay below that.
    EXPECT_NEAR(m.bounds.max.y, 1.5f, 1e-4f);
    int red = 0, blue = 0, white = 0;
    for (const auto& v : m.vertices) {
        // Each comparison adds 0 or 1. Exact equality works because the colours used here have
        // channels of exactly 0 or 1.
        red += v.color == glm::vec4(1, 0, 0, 1);
        blue += v.color == glm::vec4(0, 0, 1, 1);
        white += v.color == glm::vec4(1);
    }
    // A cube has 6 faces of 2 triangles, and 12 triangles with three vertices of their own make
    // 36.
    EXPECT_EQ(red, 36);  // faceted: three vertices per triangle
    EXPECT_GT(blue, 0);
    // A smooth part keeps the primitive's shared vertices, so the count is the same as the source
    // sphere's. This part names no colour and comes out white.
    EXPECT_EQ(white, static_cast<int>(Primitives::Sphere().vertices.size()));  // smooth
}

TEST(ModelFile, TunnelsAreSeenFromWithin) {
    // An open tube turned inside out: its normals point at its axis and its
    // triangles wind towards it, so a rider inside sees the walls.
    const auto doc = nlohmann::json::parse(
        R"({"parts": [{"loft": [[0, 0, -5, 2], [0, 0, 5, 2]], "sides": 8, "open": true, "inside": true}]})");
    Mesh m;
    std::string error;
    ASSERT_TRUE(ModelFile::Parse(doc, m, error)) << error;
    // Normals and winding must be turned together; turning just one of them would fail here.
    EXPECT_EQ(testutil::NormalsAgainstWinding(m), 0);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position;
        // The cross product of two edges gives the side the triangle faces, whatever its stored
        // normals say.
        const glm::vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - a,
                                       m.vertices[m.indices[i + 2]].position - a);
        // The vector from the axis to the corner points outward, so a negative product means the
        // face looks inward. A flat cap would face along z and give 0, which fails too.
        EXPECT_LT(glm::dot(n, glm::vec3(a.x, a.y, 0.0f)), 0.0f) << "triangle " << i / 3;
        EXPECT_GT(std::fabs(a.z), 4.99f) << "no caps: every corner lies on a ring at an end";
    }
}

TEST(ModelFile, BadEntriesAreNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each message begins with the path of the faulty member, with list positions counted from 0.
    // In the last two cases a loft of three points has the points 0, 1 and 2: its first cut must
    // start at 0, and no cut may start at 2, as nothing would be left after it.
    const Case cases[] = {
        {R"([])", "model: a model file is an object"},
        {R"({"parts": []})", "parts: a model needs a list of one part or more"},
        {R"({"parts": [{"shape": "Cub"}]})", "parts[0].shape: expected a primitive"},
        {R"({"parts": [{"shape": "Cube", "loft": [[0,0,0,1],[0,0,1,1]]}]})",
         "parts[0]: a part has either"},
        {R"({"parts": [{"position": [0, 0]}]})", "parts[0].position: expected [x, y, z]"},
        {R"({"parts": [{"loft": [[0, 0, 0, 1], [0, 0, 1]]}]})", "parts[0].loft[1]: a point is"},
        {R"({"parts": [{"loft": [[0, 0, 0, 1], [0, 0, 0, 1]]}]})",
         "parts[0].loft[1]: two points of a loft in one place"},
        {R"({"parts": [{"loft": [[0, 0, 0, -1], [0, 0, 1, 1]]}]})",
         "parts[0].loft[0]: radii cannot be negative"},
        {R"({"parts": [{"shape": "Cube", "color": "red"}]})", "parts[0].color:"},
        {R"({"parts": [{"shape": "Cube", "scale": [1, 0, 1]}]})",
         "parts[0].scale: a scale of zero"},
        {R"({"parts": [{"shape": "Cube", "colour": "#FF0000"}]})",
         "parts[0].colour: unknown member"},
        {R"({"parts": [{"shape": "Cone", "sides": 2}]})", "parts[0].sides: expected a whole"},
        {R"({"parts": [{"shape": "Cube", "sides": 6}]})", "parts[0].sides: only round shapes"},
        {R"({"parts": [{"shape": "Cube", "open": true}]})", "parts[0].open: only a loft"},
        {R"({"parts": [{"shape": "Cube", "inside": 1}]})",
         "parts[0].inside: expected true or false"},
        {R"({"pivots": [{"name": "jaw", "at": [0, 1, 0]}], "parts": [{"shape": "Cube", "pivot": "neck"}]})",
         "parts[0].pivot: no pivot \"neck\""},
        {R"({"pivots": [{"name": "leg", "at": [0, 1, 0], "mirror": true}], "parts": [{"shape": "Cube"}]})",
         "pivots[0].at: a mirrored pivot lies off the middle"},
        {R"({"pivots": [{"name": "a", "at": [0, 1, 0], "parent": "b"}], "parts": [{"shape": "Cube"}]})",
         "pivots[0].parent: no pivot \"b\""},
        {R"({"pivots": [{"name": "a"}, {"name": "a"}], "parts": [{"shape": "Cube"}]})",
         "pivots[1].name: a second pivot \"a\""},
        {R"({"pivots": [{"name": "a"}], "parts": [{"loft": [[0,0,0,1],[0,0,1,1],[0,0,2,1]], "pivot": [[1, "a"]]}]})",
         "parts[0].pivot[0]: the first cut starts at point 0"},
        {R"({"pivots": [{"name": "a"}], "parts": [{"loft": [[0,0,0,1],[0,0,1,1],[0,0,2,1]], "pivot": [[0, "a"], [2, "a"]]}]})",
         "parts[0].pivot[1]: cuts go forward along the loft, each before its last point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Mesh m;
        std::string error;
        // The texts here must be well-formed JSON, since the parse call in the argument would
        // throw otherwise. Broken syntax is tried in the mesh library's test.
        EXPECT_FALSE(ModelFile::Parse(nlohmann::json::parse(c.json), m, error));
        // A search that may match at position 0 alone, so the message has to start with the
        // expected text; its ending is left open.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
        // A failed parse leaves the caller's mesh empty, with no half-built parts in it.
        EXPECT_TRUE(m.vertices.empty());
    }
}

// A skeleton: a mirrored leg under the hips, a loft cut between the hips and
// a tail; each pivot's piece is in the pivot's own coordinates.
TEST(ModelFile, PivotsCutAModelIntoPiecesAboutTheirPoints) {
    // The loft's points lie at z = -3, -1 and 1. The cuts give the stretch from point 0 to point 1
    // to the tail and the rest to the hips, so both pieces have an end at z = -1.
    const auto doc = nlohmann::json::parse(R"({
      "pivots": [{"name": "hips", "at": [0, 2, 0]},
                 {"name": "leg", "at": [0.5, 2, 0], "parent": "hips", "mirror": true},
                 {"name": "tail", "at": [0, 2, -1], "parent": "hips"}],
      "parts": [
        {"loft": [[0, 2, -3, 0.2], [0, 2, -1, 0.4], [0, 2, 1, 0.5]], "pivot": [[0, "tail"], [1, "hips"]]},
        {"loft": [[0.5, 2, 0, 0.2], [0.5, 0, 0, 0.1]], "mirror": true, "pivot": "leg"},
        {"shape": "Cube", "position": [0, 3, 0], "scale": 0.2}
      ]})");
    ModelRig rig;
    std::string error;
    ASSERT_TRUE(ModelFile::ParseRig(doc, rig, error)) << error;
    // Three entries make four pivots, because the mirrored leg becomes two next to each other:
    // hips 0, legL 1, legR 2, tail 3.
    ASSERT_EQ(rig.pivots.size(), 4u);
    EXPECT_EQ(rig.pivots[1].name, "legL");
    EXPECT_EQ(rig.pivots[2].name, "legR");
    // The side written in the file gets the L name, and its reflection across x = 0 the R name.
    EXPECT_EQ(rig.pivots[2].at, glm::vec3(-0.5f, 2, 0));
    // A parent is an index into the pivots, here the hips, and both legs share it.
    EXPECT_EQ(rig.pivots[2].parent, 0);
    // Mesh 0 holds the parts without a pivot and mesh i + 1 belongs to pivot i, so the hips are 1,
    // the legs 2 and 3, and the tail 4.
    ASSERT_EQ(rig.meshes.size(), 5u);
    // The cube has no pivot: it stays with the model, where it was placed.
    EXPECT_NEAR(rig.meshes[0].bounds.max.y, 3.1f, 1e-4f);
    // Each leg hangs 2 m below its own pivot, on its own side.
    for (int side : {2, 3}) {
        EXPECT_NEAR(rig.meshes[static_cast<size_t>(side)].bounds.min.y, -2.0f, 1e-3f);
        // The leg's x of 0.5 or -0.5 is taken off with its pivot's position, which leaves each
        // piece centred on 0.
        EXPECT_NEAR(rig.meshes[static_cast<size_t>(side)].bounds.Center().x, 0.0f, 1e-3f);
    }
    // The tail piece runs from its pivot back 2 m; the hips keep the front.
    EXPECT_NEAR(rig.meshes[4].bounds.min.z, -2.0f, 1e-3f);
    // The cut is at z = -1, exactly where the tail's pivot sits, so the piece ends at 0 in its own
    // coordinates.
    EXPECT_NEAR(rig.meshes[4].bounds.max.z, 0.0f, 1e-3f);
    // The hips' pivot is at z = 0, so the same cut is at -1 for this piece.
    EXPECT_NEAR(rig.meshes[1].bounds.min.z, -1.0f, 1e-3f);
    for (const Mesh& m : rig.meshes) {
        // Each piece must be closed by itself, so the cut through the loft needs a cap on both
        // sides.
        EXPECT_EQ(testutil::OpenEdges(m), "");
    }
    // The model drawn whole is the same model.
    Mesh whole;
    ASSERT_TRUE(ModelFile::Parse(doc, whole, error)) << error;
    // Parsed whole, the model ignores the cuts and stays in model coordinates: the tail's tip is
    // back at z = -3.
    EXPECT_NEAR(whole.bounds.min.z, -3.0f, 1e-3f);
}

// A scene object whose renderer names `mesh`.
MeshRenderer& Renderer(testutil::TestWorld& world, const char* name, const char* mesh) {
    (void)world;
    // The object is made without a parent, so its path in the messages is a slash and this name.
    // The world goes unused, but asking for it makes the caller have one alive.
    auto* o = SceneObject::Create(name);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    return *r;
}

TEST(MeshLibrary, BrokenModelsGiveOnePlaceholderAndOneMessageNamingObjectAndFile) {
    testutil::TempDir root;
    testutil::AssetsRoot assets(root.Path());
    // The files must be in place before a renderer asks for them, since the outcome of the first
    // lookup is kept.
    assets.Write("models/Good.json", R"({"parts": [{"shape": "Cone", "color": "#00FF00"}]})");
    assets.Write("models/Broken.json", R"({"parts": [{"shape": "Cube",)");
    assets.Write("models/Wrong.json", R"({"parts": [{"shape": "Cube", "scale": "big"}]})");
    testutil::TestWorld world;
    struct Case {
        const char* object;
        const char* mesh;
        const char* message;  // "" when it resolves
    };
    // An expected message names the object's path, then the component and field, then the file
    // where there is one, then the fault. The "Escape" case is refused for its name, before any
    // question of a file.
    const Case cases[] = {
        {"Good", "models/Good", ""},
        {"Ball", "Sphere", ""},
        {"Broken", "models/Broken",
         "/Broken: MeshRenderer.mesh: assets/models/Broken.json: malformed JSON"},
        {"Wrong", "models/Wrong",
         "/Wrong: MeshRenderer.mesh: assets/models/Wrong.json: parts[0].scale: expected [x, y, z]"},
        {"Missing", "models/Nope",
         "/Missing: MeshRenderer.mesh: assets/models/Nope.json: no such file"},
        {"Escape", "models/../settings",
         "/Escape: MeshRenderer.mesh: \"../settings\" is not a model name"},
        {"Typo", "Cub", "/Typo: MeshRenderer.mesh: unknown mesh \"Cub\""},
        {"NoClip", "track/Nope", "/NoClip: MeshRenderer.mesh: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        MeshRenderer& r = Renderer(world, c.object, c.mesh);
        // Cleared for each case, so the count below covers the two lookups of this renderer alone.
        world.log.Clear();
        auto first = MeshLibrary::For(r);
        auto again = MeshLibrary::For(r);
        // A broken model still yields a mesh, so the caller has something to draw in either case.
        ASSERT_TRUE(first);
        EXPECT_EQ(first, again) << "resolved once and kept";
        // The flag must be set exactly when the case expects a message.
        EXPECT_EQ(first->placeholder, *c.message != '\0');
        if (*c.message) {
            ASSERT_EQ(world.log.Lines().size(), 1u) << "one message, however often it is drawn";
            EXPECT_EQ(world.log.Lines()[0].text.rfind(c.message, 0), 0u)
                << world.log.Lines()[0].text;
            EXPECT_EQ(world.log.Lines()[0].level, LogLevel::Error);
            // The placeholder is magenta, which sets it apart from the models that resolve.
            EXPECT_EQ(first->vertices.front().color, glm::vec4(1, 0, 1, 1));
        } else {
            EXPECT_TRUE(world.log.Lines().empty());
        }
    }
    // A renderer that names nothing draws nothing and says nothing.
    world.log.Clear();
    // An empty name is a valid choice, unlike a wrong one: the result is null and not a
    // placeholder.
    EXPECT_EQ(MeshLibrary::For(Renderer(world, "Empty", "")), nullptr);
    EXPECT_TRUE(world.log.Lines().empty());
}

}  // namespace
