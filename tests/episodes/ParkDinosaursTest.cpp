// The island park's dinosaurs live: each walks its round or turns, grazes,
// calls, so that two looks at the park 18 s apart never find one of them in
// the same place and pose; and each calls from where it stands.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "episodes/EpisodeWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;
using namespace episodestest;

namespace {

// Where a dinosaur stands and how each of its pivots is turned.
struct Look {
    glm::vec3 position{0.0f};
    std::map<std::string, glm::quat> pivots;
};

bool IsDinosaur(const std::string& mesh) {
    if (!mesh.starts_with("models/")) {
        return false;
    }
    std::string model = mesh.substr(7);
    model = model.substr(0, model.find('#'));
    std::string error;
    auto rig = MeshLibrary::Rig(model, error);
    return rig && !rig->pivots.empty();
}

// Every object of the scene that draws a dinosaur model (its whole model or
// the parts its skeleton left it), by path.
std::map<std::string, SceneObject*> Dinosaurs() {
    std::map<std::string, SceneObject*> found;
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        auto* r = o->GetComponent<MeshRenderer>();
        if (r && IsDinosaur(r->mesh) && r->mesh.find('#') == std::string::npos) {
            found[o->Path()] = o;
        } else if (r && r->mesh.ends_with("#root")) {
            found[o->Path()] = o;
            return;  // its pivots are its own
        }
        for (size_t i = 0; i < o->ChildCount(); ++i) {
            walk(o->Child(i));
        }
    };
    Scene& scene = Engine::Current().ActiveScene();
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        walk(scene.Root(i));
    }
    return found;
}

Look LookOf(SceneObject& dino) {
    Look look;
    look.position = dino.Position();
    std::function<void(SceneObject*, const std::string&)> walk = [&](SceneObject* o,
                                                                     const std::string& at) {
        for (size_t i = 0; i < o->ChildCount(); ++i) {
            SceneObject* c = o->Child(i);
            look.pivots[at + c->Name()] = c->LocalRotation();
            walk(c, at + c->Name() + "/");
        }
    };
    walk(&dino, "");
    return look;
}

// Degrees between two turns.
float Apart(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(ParkDinosaursTest, EveryDinosaurIsSomewhereElseOrOtherwisePosed18SecondsLater) {
    EpisodeWorld world;
    world.LoadShipped("IslandPark");
    world.RunTo(2.0);
    auto dinosaurs = Dinosaurs();
    ASSERT_GE(dinosaurs.size(), 8u);
    std::map<std::string, Look> before;
    for (auto& [path, dino] : dinosaurs) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(dino->GetComponent<MeshRenderer>()->mesh.ends_with("#root"))
            << "no animator poses it: it stands as it was made";
        before[path] = LookOf(*dino);
        // Its calls come from where it is.
        auto* voice = dino->GetComponent<AudioSource>();
        EXPECT_TRUE(voice && voice->spatialBlend > 0.99f) << "no voice of its own";
    }
    world.RunTo(20.0);
    for (auto& [path, dino] : Dinosaurs()) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(before.count(path));
        const Look& was = before[path];
        const Look now = LookOf(*dino);
        float turned = 0.0f;
        for (const auto& [pivot, rotation] : now.pivots) {
            if (auto it = was.pivots.find(pivot); it != was.pivots.end()) {
                turned = std::max(turned, Apart(rotation, it->second));
            }
        }
        const float moved = glm::distance(now.position, was.position);
        EXPECT_TRUE(moved > 0.5f || turned > 5.0f)
            << "moved " << moved << " m, turned a pivot " << turned << " degrees";
    }
    EXPECT_FALSE(world.log.Contains("failed")) << world.LogText();
}

// The voices the park's dinosaurs' states play come from the dinosaurs.
TEST(ParkDinosaursTest, TheDinosaursCallFromWhereTheyAre) {
    EpisodeWorld world;
    world.LoadShipped("IslandPark");
    world.RunTo(40.0);
    int calling = 0;
    for (auto& [path, dino] : Dinosaurs()) {
        calling += world.Plays(path).empty() ? 0 : 1;
    }
    EXPECT_GE(calling, 5) << "dinosaurs that called in the first 40 s";
}

}  // namespace
