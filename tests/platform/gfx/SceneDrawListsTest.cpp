// The scene side of the drawing, without GL: what the draw list holds as
// objects come, go, turn on and off, and what it asks of the backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/SceneObject.h"
#include "platform/gfx/DrawList.h"
#include "platform/gfx/SceneDrawLists.h"
#include "platform/mesh/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"

using namespace platform;
using platform::gfx::DrawItem;
using platform::gfx::DrawList;
using platform::gfx::DrawResources;
using platform::gfx::SceneDrawLists;

namespace {

// Hands out handles in the order asked and counts the asking.
class FakeResources final : public DrawResources {
  public:
    // Asking is counted before the lookup, so a repeated request for a known mesh still shows. An
    // emplace with a known key changes nothing and gives back the old entry: the first mesh gets
    // 1, the second 2, and the first asked for again still 1.
    MeshInfo Mesh(const std::shared_ptr<const platform::Mesh>& mesh) override {
        ++meshAsks;
        auto [it, added] =
            meshes.emplace(mesh.get(), static_cast<std::uint32_t>(meshes.size() + 1));
        MeshInfo info;
        info.handle = it->second;
        info.placeholder = mesh->placeholder;
        info.radius = 1.0f;
        return info;
    }
    std::uint32_t Texture(const std::shared_ptr<platform::Texture>& texture, const SceneObject&,
                          bool& missing) override {
        // A null texture counts as an ask too, is reported as not missing, and gets the white
        // handle.
        ++textureAsks;
        missing = texture && !texture->missing.empty();
        if (!texture) {
            return White();
        }
        // Numbering starts at 100, well away from the white handle 1, so a test can tell from the
        // number alone that an item carries a real texture.
        auto [it, added] =
            textures.emplace(texture.get(), static_cast<std::uint32_t>(textures.size() + 100));
        return it->second;
    }
    std::uint32_t White() override { return 1; }

    int meshAsks = 0;
    int textureAsks = 0;
    std::map<const platform::Mesh*, std::uint32_t> meshes;
    std::map<const platform::Texture*, std::uint32_t> textures;
};

// Ties the scene to the draw list through positions: each renderer gets an x of its own, and the
// drawn items are turned back into names by the x of their model matrix.
class SceneDrawListsTest : public ::testing::Test {
  protected:
    // A renderer of `mesh` on a new object, told apart in the list by its x.
    MeshRenderer* Renderer(const std::string& name, const std::string& mesh,
                           SceneObject* parent = nullptr) {
        SceneObject* object = SceneObject::Create(name, parent);
        // The first renderer stands at 10, the second at 20, and so on. This stays unique because
        // names are never removed, even when the object is destroyed.
        float x = static_cast<float>(names.size() + 1) * 10.0f;
        object->SetPosition({x, 0.0f, 0.0f});
        names[x] = name;
        auto* r = object->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        return r;
    }
    // The drawn objects' names, sorted.
    std::vector<std::string> Drawn() {
        lists.Fill(list, resources);
        std::vector<std::string> drawn;
        for (const DrawItem& item : list.items) {
            // Column 3 of the matrix is the translation. Checking with count first matters, since
            // indexing an unknown x would add an entry and shift the positions of later renderers;
            // an unknown x shows up as "?".
            drawn.push_back(names.count(item.model[3].x) ? names[item.model[3].x] : "?");
        }
        // The list's own order may differ from one frame to the next, so only the set of names is
        // compared.
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }

    // Comes first so that the engine exists before the lists are made and is destroyed after them.
    testutil::TestWorld world;
    SceneDrawLists lists;
    DrawList list;
    FakeResources resources;
    std::map<float, std::string> names;
};

TEST_F(SceneDrawListsTest, TheListFollowsObjectsAsTheyComeGoAndTurnOnAndOff) {
    Renderer("A", "Cube");
    MeshRenderer* b = Renderer("B", "Cube");
    Renderer("Empty", "");
    SceneObject* parent = SceneObject::Create("Parent");
    MeshRenderer* c = Renderer("C", "Sphere", parent);
    MeshRenderer* d = nullptr;
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(lists.RendererCount(), 4u) << "the one without a mesh is known, not drawn";

    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> drawn;
    };
    // Each case starts from the state the one before left, and its expected names are the whole
    // list at that point. The transparent case needs the renderer that "renderer added" stores in
    // d.
    const std::vector<Case> cases = {
        {"parent made inactive", [&] { parent->SetActive(false); }, {"A", "B"}},
        {"parent active again", [&] { parent->SetActive(true); }, {"A", "B", "C"}},
        {"renderer disabled", [&] { b->SetEnabled(false); }, {"A", "C"}},
        {"renderer enabled again", [&] { b->SetEnabled(true); }, {"A", "B", "C"}},
        {"renderer added", [&] { d = Renderer("D", "Cube"); }, {"A", "B", "C", "D"}},
        {"colour fully transparent",
         [&] {
             d->SetColor(Color{1, 1, 1, 0});
         },
         {"A", "B", "C"}},
        {"mesh name emptied", [&] { c->mesh.clear(); }, {"A", "B"}},
        {"object destroyed at the frame's end",
         [&] {
             // The step is needed because destruction takes effect at the end of the frame, not in
             // the call.
             SceneObject::Destroy(&b->Owner());
             world.Step();
         },
         {"A"}},
    };
    for (const Case& k : cases) {
        k.change();
        EXPECT_EQ(Drawn(), k.drawn) << k.what;
        // A frame after a change comes out in batch order; it holds the same.
        EXPECT_EQ(Drawn(), k.drawn) << k.what << ", the frame after";
    }
    // The count started at 4, gained D and lost B. C without a mesh name and the transparent D are
    // still known, though only A is drawn.
    EXPECT_EQ(lists.RendererCount(), 4u);
}

TEST_F(SceneDrawListsTest, MeshesAndMaterialsAreAskedForOnlyAfterTheyChange) {
    MeshRenderer* a = Renderer("A", "Cube");
    MeshRenderer* b = Renderer("B", "Cube");
    b->GetMaterial()->SetMainTexture(Texture::Create("Stripes", 2, 2, {}));
    lists.Fill(list, resources);
    ASSERT_EQ(list.items.size(), 2u);
    // The counts after the first fill serve as a baseline, so the test does not depend on how many
    // asks that fill took.
    int meshAsks = resources.meshAsks;
    int textureAsks = resources.textureAsks;
    for (int i = 0; i < 5; ++i) {
        lists.Fill(list, resources);
    }
    EXPECT_EQ(resources.meshAsks, meshAsks) << "steady frames ask nothing";
    EXPECT_EQ(resources.textureAsks, textureAsks);

    b->SetColor(Color{0.2f, 0.4f, 0.6f, 1.0f});
    lists.Fill(list, resources);
    EXPECT_EQ(resources.textureAsks, textureAsks + 1) << "the changed material is read again";
    bool found = false;
    for (const DrawItem& item : list.items) {
        // Both conditions must hold for the same item: the new colour has arrived and the texture
        // set earlier is still there, not replaced by white.
        found |= item.tint == glm::vec4(0.2f, 0.4f, 0.6f, 1.0f) && item.texture >= 100;
    }
    EXPECT_TRUE(found);

    a->mesh = "Sphere";
    lists.Fill(list, resources);
    EXPECT_EQ(resources.meshAsks, meshAsks + 1);
    // Two renderers of "Cube" share one mesh object, so the map holds just the cube and the
    // sphere.
    EXPECT_EQ(resources.meshes.size(), 2u);
}

TEST_F(SceneDrawListsTest, ASteadyFrameComesInBatchOrderAndSortsTranslucentOnesApart) {
    // Made in an order that batching must undo: sphere, cube, sphere, cube.
    std::vector<MeshRenderer*> renderers;
    for (const char* mesh : {"Sphere", "Cube", "Sphere", "Cube"}) {
        renderers.push_back(Renderer(mesh, mesh));
    }
    // This cube and the sphere below leave the opaque batch for different reasons, one by its
    // alpha of 0.5 and one by its sorting order of 2. The first sphere and the first cube remain
    // as the opaque pair.
    renderers[3]->SetColor(Color{1, 1, 1, 0.5f});
    renderers[2]->sortingOrder = 2;
    lists.Fill(list, resources);
    // The first fill takes in the new renderers; batch order is promised only for a frame without
    // changes, so the second one is checked.
    lists.Fill(list, resources);
    ASSERT_EQ(list.items.size(), 4u);
    std::vector<const DrawItem*> opaque;
    for (const DrawItem& item : list.items) {
        if (!item.sorted) {
            opaque.push_back(&item);
        }
        EXPECT_EQ(item.castsShadow, !item.sorted) << "lit and opaque ones cast shadows";
    }
    ASSERT_EQ(opaque.size(), 2u);
    // Equal handles would pass as well; what counts is that the mesh handles do not fall along the
    // opaque items.
    EXPECT_LE(opaque[0]->mesh, opaque[1]->mesh);
    int sortedCount = 0;
    for (const DrawItem& item : list.items) {
        sortedCount += item.sorted ? 1 : 0;
    }
    EXPECT_EQ(sortedCount, 2) << "translucent, and a sorting order other than 0";
}

TEST_F(SceneDrawListsTest, CanvasesInsideCanvasesAreDrawnWithThemAndScreenOnesByOrder) {
    auto* outer = SceneObject::Create("Outer")->AddComponent<Canvas>();
    outer->SetSortingOrder(5);
    auto* inner = SceneObject::Create("Inner", &outer->Owner())->AddComponent<Canvas>();
    auto* front = SceneObject::Create("Front")->AddComponent<Canvas>();
    front->SetSortingOrder(1);
    auto* board = SceneObject::Create("Board")->AddComponent<Canvas>();
    board->SetRenderMode(CanvasRenderMode::WorldSpace);

    lists.Fill(list, resources);
    // The order 1 comes before 5 although the outer canvas was made first. The inner canvas is
    // missing because it is drawn as part of the outer one, and the world-space board goes to a
    // list of its own.
    EXPECT_EQ(list.screenCanvases, (std::vector<const Canvas*>{front, outer}));
    EXPECT_EQ(list.worldCanvases, (std::vector<const Canvas*>{board}));

    outer->SetEnabled(false);
    lists.Fill(list, resources);
    // The inner canvas keeps its default sorting order, which places it before the front one with
    // 1.
    EXPECT_EQ(list.screenCanvases, (std::vector<const Canvas*>{inner, front}))
        << "with the outer one off, the inner one draws on its own";
}

TEST_F(SceneDrawListsTest, ListsMadeAfterTheSceneKeepItsOrderAndFollowTheCurrentEngine) {
    MeshRenderer* a = Renderer("A", "Cube");
    MeshRenderer* b = Renderer("B", "Cube");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(list.items.size(), 2u);
    // Read from the list itself, since Drawn() sorts the names and would hide a wrong order.
    EXPECT_EQ(list.items[0].model[3].x, a->Owner().Position().x) << "the scene's order";
    EXPECT_LT(list.items[0].sequence, list.items[1].sequence);
    (void)b;

    {
        // Making a second world makes its engine current, so the renderer below lands in its scene
        // while the same lists object goes on being used.
        testutil::TestWorld other;
        Renderer("C", "Sphere");
        lists.Fill(list, resources);
        EXPECT_EQ(list.items.size(), 1u) << "the other engine's scene only";
        world.Engine().MakeCurrent();
        lists.Fill(list, resources);
        EXPECT_EQ(list.items.size(), 2u) << "and back";
        // The other engine is made current again so that it ends while current, with the lists
        // having last been filled from the first world.
        other.Engine().MakeCurrent();
    }
    // No engine is current once the current one has ended, so the first must be chosen again
    // before filling.
    world.Engine().MakeCurrent();
    lists.Fill(list, resources);
    EXPECT_EQ(list.items.size(), 2u);
}

}  // namespace
