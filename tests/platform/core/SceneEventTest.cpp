/*
 * Checks what a SceneEvent runs when invoked: code listeners, registered methods bound by name and
 * changes of an object's active state. Listeners and Target::Hit append to the shared gRan, which
 * the fixture clears before each test, so the order of its entries is the order of the calls. The
 * cases centre on changes made between binding and invoking, or in the middle of an invoke.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Script.h"

using namespace platform;

namespace {

std::vector<std::string> gRan;

class Target : public Script {
  public:
    void Hit(int v) { gRan.push_back("hit " + std::to_string(v)); }
};
REGISTER_SCRIPT(Target, method("Hit", &Target::Hit));

// Owns the event, as a button owns its click event.
class EventOwner : public Script {
  public:
    SceneEvent onFire;
};

class SceneEventTest : public ::testing::Test {
  protected:
    void SetUp() override { gRan.clear(); }
    testutil::TestWorld world;
};

TEST_F(SceneEventTest, ActionsRunInBoundOrderAndDestroyedTargetsAreSkipped) {
    auto* target = SceneObject::Create("T")->AddComponent<Target>();
    auto* lamp = SceneObject::Create("Lamp");
    auto* gone = SceneObject::Create("Gone")->AddComponent<Target>();
    SceneEvent e;
    e.AddListener([] { gRan.push_back("code 1"); });
    e.BindMethod(target, "Hit", MethodArg(7));
    // This action leaves nothing in gRan; its effect is read from the lamp's active state at the
    // end.
    e.BindSetActive(lamp, false);
    e.BindMethod(gone, "Hit", MethodArg(8));
    e.AddListener([] { gRan.push_back("code 2"); });
    // Destroyed after binding, so the event still holds an action for it. Invoke must pass over
    // that one, with no "hit 8", and go on to "code 2".
    SceneObject::DestroyImmediate(&gone->Owner());
    e.Invoke();
    EXPECT_EQ(gRan, (std::vector<std::string>{"code 1", "hit 7", "code 2"}));
    EXPECT_FALSE(lamp->ActiveSelf());
}

TEST_F(SceneEventTest, AListenerMayRebindOrDestroyTheEventItRunsIn) {
    auto* owner = SceneObject::Create("O")->AddComponent<EventOwner>();
    SceneEvent& e = owner->onFire;
    e.AddListener([&e] {
        gRan.push_back("first");
        // This also removes the listener that is now executing, which still uses its captured e on
        // the next line. The running invoke therefore has to keep its actions alive until it ends.
        e.RemoveAllListeners();
        e.AddListener([] { gRan.push_back("replacement"); });
    });
    e.AddListener([] { gRan.push_back("second"); });
    e.Invoke();
    EXPECT_EQ(gRan, (std::vector<std::string>{"first", "second"}))
        << "the running invoke keeps the actions it began with";
    gRan.clear();
    e.Invoke();
    EXPECT_EQ(gRan, std::vector<std::string>{"replacement"});

    // The owner destroyed by the first action: the event is gone, the
    // invoke it runs in still finishes its list.
    gRan.clear();
    e.RemoveAllListeners();
    e.AddListener([owner] {
        gRan.push_back("destroying");
        SceneObject::DestroyImmediate(&owner->Owner());
    });
    e.AddListener([] { gRan.push_back("after"); });
    // The first action destroys the owner and the event with it, so neither e nor owner may be
    // used after this call.
    owner->onFire.Invoke();
    EXPECT_EQ(gRan, (std::vector<std::string>{"destroying", "after"}));
}

TEST_F(SceneEventTest, CopiesAreIndependent) {
    SceneEvent a;
    a.AddListener([] { gRan.push_back("a"); });
    // The copy starts with the one listener bound so far; what is added to b later must not show
    // up in a.
    SceneEvent b = a;
    b.AddListener([] { gRan.push_back("b"); });
    a.Invoke();
    EXPECT_EQ(gRan, std::vector<std::string>{"a"});
    gRan.clear();
    b.Invoke();
    EXPECT_EQ(gRan, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_EQ(SceneEvent{}.Count(), 0u);
}

}  // namespace
