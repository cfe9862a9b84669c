#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "common/TestWorld.h"
#include "platform/core/Script.h"

using namespace platform;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The world placement kept as parts agrees with the matrix chain, through
// writes at every level in any order.
TEST(TransformTest, PartsAgreeWithTheMatrixChainThroughWritesAtEveryLevel) {
    testutil::TestWorld world;
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* mid = SceneObject::Create("Mid");
    SceneObject* leaf = SceneObject::Create("Leaf");
    mid->SetParent(root, false);
    leaf->SetParent(mid, false);
    root->SetPosition({1, 2, 3});
    root->SetEulerAngles({0, 30, 0});
    mid->SetLocalScale({2, 2, 2});
    mid->SetLocalPosition({0, 1, 0});
    mid->SetLocalEulerAngles({10, 0, 0});
    leaf->SetLocalPosition({0.5f, 0, 1});
    for (int step = 0; step < 4; ++step) {
        const glm::mat4 chain =
            root->LocalToWorld() * glm::translate(glm::mat4(1.0f), mid->LocalPosition()) *
            glm::mat4_cast(mid->LocalRotation()) * glm::scale(glm::mat4(1.0f), mid->LocalScale()) *
            glm::translate(glm::mat4(1.0f), leaf->LocalPosition()) *
            glm::mat4_cast(leaf->LocalRotation());
        ExpectNear(leaf->Position(), glm::vec3(chain[3]), "leaf position");
        ExpectNear(leaf->Position(), glm::vec3(leaf->LocalToWorld()[3]), "leaf matrix");
        ExpectNear(leaf->Forward(), glm::normalize(glm::vec3(chain[2])), "leaf forward");
        // Writes in world space land where asked.
        const glm::vec3 there{4.0f - step, 0.5f * step, -1.0f};
        leaf->SetPosition(there);
        ExpectNear(leaf->Position(), there, "after SetPosition");
        const glm::quat turned = glm::angleAxis(0.3f * (step + 1), glm::vec3(0, 1, 0));
        leaf->SetRotation(turned);
        ExpectNear(leaf->Forward(), turned * glm::vec3(0, 0, 1), "after SetRotation");
        ExpectNear(leaf->Position(), there, "a rotation leaves the position");
        // A parent moving moves the child.
        mid->SetLocalPosition(mid->LocalPosition() + glm::vec3(0.25f, 0, 0));
        root->SetEulerAngles({0, 30.0f + 15.0f * step, 0});
    }
}

// A world write under a parent keeps the world part as written and derives
// the local part when something reads it: whatever comes between (a move of
// the parent, a new parent, the object's own scale, a clone), the local part
// is the one the write meant, and a child of the object follows at once.
TEST(TransformTest, AWorldWriteUnderAParentMeansTheSameLocalPartWhenReadLater) {
    testutil::TestWorld world;
    const glm::vec3 there{3, 1, 4};
    const glm::quat turned = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        void (*between)(SceneObject* parent, SceneObject* child);
    };
    for (const Case c :
         {Case{"nothing", [](SceneObject*, SceneObject*) {}},
          Case{"the parent moves",
               [](SceneObject*p, SceneObject*) {
                   p->SetPosition({9, 9, 9});
               }},
          Case{"the parent turns and scales",
               [](SceneObject*p, SceneObject*) {
                   p->SetEulerAngles({20, 0, 0});
                   p->SetLocalScale({1, 1, 1});
               }},
          Case{"a new parent, keeping the local part",
               [](SceneObject*, SceneObject*child) {
                   child->SetParent(SceneObject::Create("Other"), false);
               }},
          Case{"the object's own scale",
               [](SceneObject*, SceneObject*child) {
                   child->SetLocalScale({3, 3, 3});
               }},
          Case{"a clone of the parent", [](SceneObject*p, SceneObject*) {
                   SceneObject* copy = SceneObject::Clone(*p, p->Position(), p->Rotation());
                   ExpectNear(copy->Child(0)->Position(), {3, 1, 4}, "the clone's child");
               }}}) {
        SceneObject* parent = SceneObject::Create("Parent");
        parent->SetPosition({1, 0.5f, -2});
        parent->SetEulerAngles({0, 30, 0});
        parent->SetLocalScale({2, 1, 0.5f});
        // What the writes mean under this parent.
        const glm::vec3 local =
            glm::vec3(glm::inverse(parent->LocalToWorld()) * glm::vec4(there, 1.0f));
        const glm::quat localTurn = glm::inverse(parent->Rotation()) * turned;
        SceneObject* child = SceneObject::Create("Child");
        child->SetParent(parent, false);
        SceneObject* grandchild = SceneObject::Create("Grandchild");
        grandchild->SetParent(child, false);
        grandchild->SetLocalPosition({0, 0, 1});
        child->SetPosition(there);
        child->SetRotation(turned);
        ExpectNear(grandchild->Position(),
                   there + turned * (child->LossyScale() * glm::vec3(0, 0, 1)), c.name);
        c.between(parent, child);
        ExpectNear(child->LocalPosition(), local, c.name);
        EXPECT_NEAR(std::abs(glm::dot(child->LocalRotation(), localTurn)), 1.0f, 1e-5f) << c.name;
        ExpectNear(child->Position(), glm::vec3(child->LocalToWorld()[3]), c.name);
    }
}

// Scripts get only the per-frame calls they override; an override the
// engine cannot see from outside still gets its calls.
class PrivateUpdater : public Script {
  public:
    int updates = 0;

  private:
    void OnUpdate() override { ++updates; }
};

TEST(ScriptHooksTest, AnOverrideOutOfSightStillGetsItsCalls) {
    testutil::TestWorld world;
    auto* s = SceneObject::Create("S")->AddComponent<PrivateUpdater>();
    world.Step(3);
    EXPECT_EQ(s->updates, 3);
}

}  // namespace
