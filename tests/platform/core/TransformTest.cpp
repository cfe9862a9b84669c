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
        const glm::mat4 chain = root->LocalToWorld() *
                                glm::translate(glm::mat4(1.0f), mid->LocalPosition()) *
                                glm::mat4_cast(mid->LocalRotation()) *
                                glm::scale(glm::mat4(1.0f), mid->LocalScale()) *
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
