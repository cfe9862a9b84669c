// Animated models with skeletons, as a player sees them: feet that keep pace
// with the ground instead of sliding, a jaw that opens with the roar.
#include "platform/mesh/ModelSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "common/TestWorld.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// A controller of one looping state that plays `pose`.
std::shared_ptr<const AnimatorController> OneState(const std::string& pose, bool loop = true) {
    std::string error;
    auto c = AnimatorController::Parse(
        nlohmann::json::parse(R"({"states": [{"name": "Only", "length": 1.0, "loop": )" +
                              std::string(loop ? "true" : "false") + R"(, "pose": ")" + pose +
                              R"("}]})"),
        "OneState", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// A dinosaur walking straight along +z at `speed` m/s on a path follower.
nlohmann::json Walker(const std::string& model, float speed, float scale) {
    return nlohmann::json::parse(R"([
      {"name": "Path", "children": [{"name": "A", "position": [0, 0, 400]}]},
      {"name": "Dino", "scale": [)" +
                                 std::to_string(scale) + "," + std::to_string(scale) + "," +
                                 std::to_string(scale) + R"(], "components": [
        {"type": "MeshRenderer", "mesh": "models/)" +
                                 model + R"("},
        {"type": "Animator"},
        {"type": "WalkForward", "speed": )" +
                                 std::to_string(speed) +
                                 R"(, "RotationSpeed": 1, "Target": ["/Path/A"]}]}])");
}

struct Foot {
    SceneObject* piece = nullptr;
    glm::vec3 sole{0.0f};  // the piece's lowest point, in its own coordinates
};

// The pieces that stand on the ground (the feet, or a quadruped's lower
// legs with their feet), each with its lowest point.
std::vector<Foot> Feet(SceneObject& dino, const std::string& model) {
    std::string error;
    auto rig = MeshLibrary::Rig(model, error);
    EXPECT_TRUE(rig) << error;
    std::vector<Foot> feet;
    for (size_t i = 0; rig && i < rig->pivots.size(); ++i) {
        const Mesh& m = rig->meshes[i + 1];
        if (m.vertices.empty() || m.bounds.min.y + rig->pivots[i].at.y > 0.02f) {
            continue;
        }
        Foot f;
        f.piece = dino.FindChild(rig->pivots[i].name);
        for (SceneObject* o = &dino; !f.piece && o;) {
            // Pivots nest: look at any depth.
            std::function<SceneObject*(SceneObject*)> find = [&](SceneObject* at) -> SceneObject* {
                for (size_t c = 0; c < at->ChildCount(); ++c) {
                    if (at->Child(c)->Name() == rig->pivots[i].name) {
                        return at->Child(c);
                    }
                    if (auto* deeper = find(at->Child(c))) {
                        return deeper;
                    }
                }
                return nullptr;
            };
            f.piece = find(o);
            o = nullptr;
        }
        float lowest = 1e9f;
        for (const auto& v : m.vertices) {
            if (v.position.y < lowest) {
                lowest = v.position.y;
                f.sole = v.position;
            }
        }
        EXPECT_TRUE(f.piece) << rig->pivots[i].name;
        feet.push_back(f);
    }
    return feet;
}

// While a foot is down (its sole within a few centimetres of the lowest it
// gets), it should stay where it was put: its speed over the ground,
// relative to the body passing over it, is the body's own speed. Returns the
// worst foot's mean of |foot speed under the body - ground speed| / ground speed.
double WorstSlip(const std::string& model, const std::string& pose, float speed, float scale) {
    testutil::TestWorld world;
    EXPECT_TRUE(world.LoadObjects("Walk", Walker(model, speed, scale)));
    SceneObject* dino = world.Engine().ActiveScene().FindRoot("Dino");
    dino->GetComponent<Animator>()->controller = OneState(pose);
    world.Step(30);  // the skeleton is made and the walk blended in
    std::vector<Foot> feet = Feet(*dino, model);
    EXPECT_GE(feet.size(), 2u);
    const int frames = 240;
    const double dt = 1.0 / 60.0;
    std::vector<std::vector<glm::vec3>> soles(feet.size());
    std::vector<glm::vec3> body;
    for (int f = 0; f <= frames; ++f) {
        for (size_t i = 0; i < feet.size(); ++i) {
            soles[i].push_back(feet[i].piece->TransformPoint(feet[i].sole));
        }
        body.push_back(dino->Position());
        world.Step();
    }
    double worst = 0.0;
    for (size_t i = 0; i < feet.size(); ++i) {
        float low = 1e9f, high = -1e9f;
        for (const auto& p : soles[i]) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_GT(high - low, 0.03f * scale) << "foot " << i << " never lifts";
        double slip = 0.0;
        int down = 0;
        for (int f = 0; f < frames; ++f) {
            if (soles[i][f].y > low + 0.02f * scale || soles[i][f + 1].y > low + 0.02f * scale) {
                continue;
            }
            const glm::vec3 footMove = soles[i][f + 1] - soles[i][f];
            const glm::vec3 bodyMove = body[f + 1] - body[f];
            const double under =
                glm::length(glm::vec2(footMove.x - bodyMove.x, footMove.z - bodyMove.z)) / dt;
            slip += std::abs(under - speed) / speed;
            ++down;
        }
        EXPECT_GT(down, frames / 6) << "foot " << i << " hardly stands";
        if (down > 0) {
            worst = std::max(worst, slip / down);
        }
    }
    return worst;
}

TEST(ModelSkeleton, FeetKeepPaceWithTheGround) {
    struct Case {
        const char* model;
        const char* pose;
        float speed;  // m/s
        float scale;
    };
    const Case cases[] = {
        {"Trex", "Walk", 2.0f, 1.0f},  // the park's walk
        {"Trex", "Walk", 1.2f, 1.0f},  // slower than the clip was made for
        {"Trex", "Run", 8.0f, 1.0f},
        {"Trex", "Walk", 1.0f, 0.5f},  // a scaled model walks at its own scale
        {"Spinosaurus", "Walk", 2.0f, 1.0f},
        {"Raptor", "Run", 4.0f, 1.0f},
        {"Raptor", "Walk", 1.2f, 1.0f},
        {"Parasaurolophus", "Walk", 1.5f, 1.0f},
        {"Parasaurolophus", "Run", 5.0f, 1.0f},
        {"Pachycephalosaurus", "Walk", 1.0f, 1.0f},
        {"Triceratops", "Walk", 1.0f, 1.0f},
        {"Stegosaurus", "Walk", 1.0f, 1.0f},
        {"Brachiosaurus", "Walk", 1.2f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.pose + " at " + std::to_string(c.speed));
        const double slip = WorstSlip(c.model, c.pose, c.speed, c.scale);
        std::cout << c.model << " " << c.pose << " at " << c.speed << " m/s (scale " << c.scale
                  << "): the feet move within " << slip * 100.0 << " % of the ground speed\n";
        EXPECT_LT(slip, 0.15);
    }
}

// A walk whose owner stands still does not tread the air: after a moment
// it stands in the idle pose; turned on the spot, it steps.
TEST(ModelSkeleton, AWalkerThatStandsStandsAndOneThatTurnsSteps) {
    testutil::TestWorld world;
    ASSERT_TRUE(world.LoadObjects("Stand", nlohmann::json::parse(R"([
      {"name": "Dino", "components": [{"type": "MeshRenderer", "mesh": "models/Trex"},
                                      {"type": "Animator"}]}])")));
    SceneObject* dino = world.Engine().ActiveScene().FindRoot("Dino");
    dino->GetComponent<Animator>()->controller = OneState("Walk");
    world.Step(40);
    SceneObject* thigh = dino->FindChild("hips/thighL");
    ASSERT_TRUE(thigh);
    auto swing = [&](bool turn) {
        float low = 1e9f, high = -1e9f;
        for (int f = 0; f < 90; ++f) {
            if (turn) {
                dino->Rotate({0, 1.0f, 0});
            }
            world.Step();
            float x = QuatToEuler(thigh->LocalRotation()).x;
            x = x > 180.0f ? x - 360.0f : x;
            low = std::min(low, x);
            high = std::max(high, x);
        }
        return high - low;
    };
    EXPECT_LT(swing(false), 6.0f) << "the legs tread while it stands";
    EXPECT_GT(swing(true), 15.0f) << "the legs stand while it turns";
}

// A roar's state opens the jaw at once, in time with the voice its state
// starts, and shuts it at the end; the pieces hide with the model.
TEST(ModelSkeleton, TheJawOpensWithTheRoarAndThePiecesFollowTheRenderer) {
    testutil::TestWorld world;
    ASSERT_TRUE(world.LoadObjects("Roar", nlohmann::json::parse(R"([
      {"name": "Dino", "components": [{"type": "MeshRenderer", "mesh": "models/Trex"},
                                      {"type": "Animator"}]}])")));
    SceneObject* dino = world.Engine().ActiveScene().FindRoot("Dino");
    dino->GetComponent<Animator>()->controller = OneState("Roar", false);
    world.Step(2);
    SceneObject* jaw = dino->FindChild("hips/neck/head/jaw");
    ASSERT_TRUE(jaw) << "the skeleton was not made";
    EXPECT_EQ(dino->GetComponent<MeshRenderer>()->mesh, "models/Trex#root");
    EXPECT_EQ(jaw->GetComponent<MeshRenderer>()->mesh, "models/Trex#jaw");
    auto opening = [&] {
        const float x = QuatToEuler(jaw->LocalRotation()).x;
        return x > 180.0f ? x - 360.0f : x;
    };
    EXPECT_LT(std::abs(opening()), 10.0f);
    world.RunUntil(world.Engine().GetTime().time + 0.4);
    EXPECT_GT(opening(), 25.0f) << "the jaw is open a quarter second into the roar";
    world.RunUntil(world.Engine().GetTime().time + 2.0);
    EXPECT_GT(opening(), 25.0f) << "and stays open while the roar lasts";
    world.RunUntil(world.Engine().GetTime().time + 1.0);
    EXPECT_LT(std::abs(opening()), 3.0f) << "it shuts when the roar is over";

    dino->GetComponent<MeshRenderer>()->SetEnabled(false);
    world.Step();
    EXPECT_FALSE(jaw->GetComponent<MeshRenderer>()->Enabled());
}

}  // namespace
