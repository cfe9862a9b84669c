/*
 * Checks the life of scene objects and their components: the order of the hooks, deferred
 * destruction, activation, lookup, sibling order and cloning. Recorder appends its label and the
 * hook's name to a shared list, and the tests compare that list after stepping the world. Small
 * helper scripts destroy or disable others from inside their hooks, because changes made in the
 * middle of a frame are the hard case. Weak Refs show whether an object is gone without touching
 * freed memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"

using namespace platform;

namespace {

// Global because several recorders write to one list, which shows their order relative to each
// other. Entries have the form label.hook.
std::vector<std::string> gCalls;

class Recorder : public Script {
  public:
    // Read at the time of each hook. A label set after AddComponent on an active object comes too
    // late for create and enable, which are still logged as "r".
    std::string label = "r";
    void OnCreate() override { gCalls.push_back(label + ".create"); }
    void OnEnable() override { gCalls.push_back(label + ".enable"); }
    void OnStart() override { gCalls.push_back(label + ".start"); }
    void OnUpdate() override {
        if (logUpdates) {
            gCalls.push_back(label + ".update");
        }
    }
    void OnLateUpdate() override {
        if (logUpdates) {
            gCalls.push_back(label + ".late");
        }
    }
    void OnDisable() override { gCalls.push_back(label + ".disable"); }
    void OnDestroy() override { gCalls.push_back(label + ".destroy"); }
    // Turned off where a test cares only about the other hooks, so that the number of frames
    // stepped does not change the list.
    bool logUpdates = true;
};
REGISTER_SCRIPT(Recorder, field("label", &Recorder::label));

// Destroys its target in its first update.
class Destroyer : public Script {
  public:
    Ref<SceneObject> target;
    void OnUpdate() override {
        if (target) {
            SceneObject::Destroy(target.Get());
            // Read right after the request, while the target must still exist. In later frames the
            // Ref is empty, so the branch is skipped and this result stays.
            stillThereThisFrame = static_cast<bool>(target);
        }
    }
    bool stillThereThisFrame = false;
};

// Destroys the next link of its chain when it is destroyed itself.
class ChainLink : public Script {
  public:
    Ref<SceneObject> next;
    // The request comes while the engine is already destroying objects, so the engine has to pick
    // up work added during that phase.
    void OnDestroy() override {
        if (next) {
            SceneObject::Destroy(next.Get());
        }
    }
};

// Holds one reference to an object and one to a component, so that cloning is tested with both
// kinds.
class Linker : public Script {
  public:
    Ref<SceneObject> partner;
    Ref<Recorder> recorder;
};
REGISTER_SCRIPT(Linker, field("partner", &Linker::partner), field("recorder", &Linker::recorder));

class LifecycleTest : public ::testing::Test {
  protected:
    // The list outlives each test, so what an earlier one left must go before the next begins.
    void SetUp() override { gCalls.clear(); }
    testutil::TestWorld world;
};

TEST_F(LifecycleTest, CreateEnableThenStartBeforeFirstUpdate) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    r->label = "a";
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable"}));
    world.Step();
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"r.create", "r.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, DisabledScriptGetsCreateButNoStartUntilEnabled) {
    auto* o = SceneObject::Create("A");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    EXPECT_TRUE(gCalls.empty()) << "an inactive object creates nothing yet";
    // Disabled while its object is still inactive, so activation brings only the create hook.
    // Enable follows at once when the script is switched on, and start waits for the next step.
    r->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(gCalls, std::vector<std::string>{"r.create"});
    world.Step(2);
    EXPECT_EQ(gCalls, std::vector<std::string>{"r.create"});
    r->SetEnabled(true);
    world.Step();
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"r.create", "r.enable", "r.start", "r.update", "r.late"}));
}

TEST_F(LifecycleTest, DestroyRunsEvenWhenStartNeverRan) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    r->logUpdates = false;
    // Requested between frames, so the object still lives through the next frame and gets its
    // start before it is destroyed at the end.
    SceneObject::Destroy(o);
    world.Step();
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable", "r.start", "r.disable",
                                                "r.destroy"}));
    // Created and destroyed inside a frame's update, before any start step.
    gCalls.clear();
    struct Maker : Script {
        void OnUpdate() override {
            if (!done) {
                done = true;
                // Made during update, when this frame's start stage is past, and destroyed at the
                // end of the same frame: no start is expected. The second step would reveal one
                // that came late.
                auto* made = SceneObject::Create("B");
                made->AddComponent<Recorder>()->logUpdates = false;
                SceneObject::Destroy(made);
            }
        }
        bool done = false;
    };
    SceneObject::Create("M")->AddComponent<Maker>();
    world.Step(2);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.create", "r.enable", "r.disable", "r.destroy"}));
}

TEST_F(LifecycleTest, ChainsDestroyedDuringDestructionEndInTheSameFrameWhateverTheirDepth) {
    for (int depth : {1, 2, 16, 17, 21, 200}) {
        // Refs rather than raw pointers, because the links are examined after their destruction.
        std::vector<Ref<SceneObject>> links;
        for (int k = 0; k < depth; ++k) {
            links.emplace_back(SceneObject::Create("L" + std::to_string(k)));
        }
        // The last link gets no ChainLink, as it has nothing after it. At depth 1 the loop does
        // nothing and a single plain object is destroyed.
        for (int k = 0; k + 1 < depth; ++k) {
            links[static_cast<size_t>(k)]->AddComponent<ChainLink>()->next =
                links[static_cast<size_t>(k) + 1];
        }
        world.Step();
        SceneObject::Destroy(links.front().Get());
        // One step must clear the whole chain: destroying link 0 requests link 1, which requests
        // link 2, and so on, up to 200 deep.
        world.Step();
        for (int k = 0; k < depth; ++k) {
            EXPECT_FALSE(links[static_cast<size_t>(k)])
                << "link " << k << " of a chain of " << depth << " outlived its frame";
        }
    }
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndRefsThenReadEmpty) {
    auto* victim = SceneObject::Create("Victim");
    auto* r = victim->AddComponent<Recorder>();
    r->logUpdates = false;
    Ref<Recorder> weak(r);
    Ref<SceneObject> weakObject(victim);
    auto* d = SceneObject::Create("D")->AddComponent<Destroyer>();
    d->target = victim;
    world.Step();
    EXPECT_TRUE(d->stillThereThisFrame) << "destruction waits for the end of the frame";
    // Both kinds of Ref are checked, since the component goes together with its object.
    EXPECT_FALSE(weak);
    EXPECT_FALSE(weakObject);
    EXPECT_EQ(weak.Get(), nullptr);
    // A new object may reuse the slot; the old Ref must still read empty.
    auto* reuse = SceneObject::Create("Reuse");
    EXPECT_FALSE(weakObject);
    EXPECT_TRUE(Ref<SceneObject>(reuse));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndFindSkipsThem) {
    auto* parent = SceneObject::Create("Parent");
    auto* child = SceneObject::Create("Child", parent);
    child->AddComponent<Recorder>()->logUpdates = false;
    world.Step();
    gCalls.clear();
    EXPECT_EQ(SceneObject::Find("Child"), child);
    parent->SetActive(false);
    EXPECT_EQ(gCalls, std::vector<std::string>{"r.disable"});
    // The child's own flag is untouched; it is inactive only through its parent. That is why
    // activating the parent again is enough to enable the child's recorder.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(SceneObject::Find("Child"), nullptr);
    EXPECT_EQ(SceneObject::FindByPath("/Parent/Child"), child) << "paths find inactive objects";
    parent->SetActive(true);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.disable", "r.enable"}));
    // Two events for the two SetActive calls on the parent. The child changes state with it but
    // adds none.
    ASSERT_EQ(world.trace.Named("object.active").size(), 2u);
    EXPECT_EQ(world.trace.Named("object.active")[0].fields["path"], "/Parent");
    EXPECT_EQ(world.trace.Named("object.active")[0].fields["active"], false);
}

TEST_F(LifecycleTest, FindFirstOfTypeLooksThroughTheActiveSceneThenTheKeptObjects) {
    auto* kept = SceneObject::Create("Kept");
    kept->AddComponent<Recorder>()->label = "kept";
    kept->KeepAcrossLoads();
    auto* hidden = SceneObject::Create("Hidden");
    hidden->AddComponent<Recorder>()->label = "hidden";
    hidden->SetActive(false);
    auto* root = SceneObject::Create("Root");
    auto* deep = SceneObject::Create("Deep", SceneObject::Create("Mid", root));
    deep->AddComponent<Recorder>()->label = "deep";
    world.Step();

    auto* found = SceneObject::FindFirstOfType<Recorder>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->label, "deep") << "the active scene comes before the kept objects";
    // Hidden was made before Root, so it comes first once inactive objects count.
    EXPECT_EQ(SceneObject::FindFirstOfType<Recorder>(true)->label, "hidden")
        << "inactive objects count when asked for";
    EXPECT_EQ(SceneObject::FindFirstOfType<Script>(), found) << "a base type finds derived ones";
    EXPECT_EQ(SceneObject::FindFirstOfType<Linker>(), nullptr);

    // Takes Mid and Deep along with Root. Hidden is still inactive, so the search now falls
    // through to the kept object.
    SceneObject::DestroyImmediate(root);
    EXPECT_EQ(SceneObject::FindFirstOfType<Recorder>()->label, "kept");
}

TEST_F(LifecycleTest, SiblingOrderChangesNothingButTheOrder) {
    auto* list = SceneObject::Create("List");
    std::vector<SceneObject*> items;
    for (const char* name : {"a", "b", "c", "d"}) {
        items.push_back(SceneObject::Create(name, list));
        items.back()->AddComponent<Recorder>()->label = name;
    }
    auto* root2 = SceneObject::Create("Second");
    world.Step();
    gCalls.clear();
    auto order = [&] {
        std::string out;
        for (size_t i = 0; i < list->ChildCount(); ++i) {
            out += list->Child(i)->Name();
        }
        return out;
    };
    struct Case {
        const char* name;
        size_t to;
        const char* expected;
    };
    // The moves build on each other, starting from abcd. Index 99 is past the end and means last
    // place. Moving b to 2 changes nothing, as it is already there in dcba, and a to 0 then gives
    // adcb.
    for (Case c : {Case{"a", 99, "bcda"}, Case{"d", 0, "dbca"}, Case{"c", 1, "dcba"},
                   Case{"b", 2, "dcba"}, Case{"a", 0, "adcb"}}) {
        list->FindChild(c.name)->SetSiblingIndex(c.to);
        EXPECT_EQ(order(), c.expected) << c.name << " to " << c.to;
    }
    // The vector keeps the order of creation, so items[3] is still d, wherever it now stands in
    // the list.
    items[3]->SetAsLastSibling();
    EXPECT_EQ(items[3]->SiblingIndex(), 3u);
    EXPECT_TRUE(gCalls.empty()) << "no component is disabled or enabled on the way";
    const glm::vec3 before = items[0]->Position();
    items[0]->SetAsLastSibling();
    EXPECT_EQ(items[0]->Position(), before);

    // Root objects have a sibling order too. Second was made after List, so it starts at 1, and
    // moving it to the front pushes List from 0 to 1.
    EXPECT_EQ(root2->SiblingIndex(), 1u);
    root2->SetAsFirstSibling();
    EXPECT_EQ(root2->SiblingIndex(), 0u);
    EXPECT_EQ(list->SiblingIndex(), 1u);
}

TEST_F(LifecycleTest, ScriptsMayDisableEachOtherDuringUpdate) {
    struct Disabler : Script {
        Ref<Script> other;
        void OnUpdate() override {
            ++updates;
            if (other) {
                other->SetEnabled(false);
            }
        }
        int updates = 0;
    };
    auto* a = SceneObject::Create("A")->AddComponent<Disabler>();
    auto* b = SceneObject::Create("B")->AddComponent<Disabler>();
    // Only a has a target; b would count its updates but disable nothing. The engine is walking
    // its scripts when b is disabled, and must skip it in that same pass.
    a->other = b;
    world.Step();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 0) << "b was disabled before its turn";
    // Now a disables a script that is already disabled, which must neither fail nor let b run.
    world.Step();
    EXPECT_EQ(a->updates, 2);
    EXPECT_EQ(b->updates, 0);
}

TEST_F(LifecycleTest, CloneCopiesTheTreeFieldsAndRemapsInnerReferences) {
    auto* root = SceneObject::Create("Train");
    auto* cart = SceneObject::Create("Cart", root);
    cart->SetLocalPosition({0, 0, 2});
    auto* rec = root->AddComponent<Recorder>();
    rec->label = "loco";
    rec->logUpdates = false;
    auto* link = root->AddComponent<Linker>();
    // Both targets lie inside the tree to be cloned, so the copy must refer to its own cart and
    // recorder. Otherwise a script on the copy would act on the original train.
    link->partner = cart;
    link->recorder = rec;
    auto* outside = SceneObject::Create("Outside");
    auto* link2 = cart->AddComponent<Linker>();
    // This target lies outside the cloned tree and has no copy, so the cloned cart must keep
    // pointing at the same object.
    link2->partner = outside;
    auto* copy = SceneObject::Clone(*root, {10, 0, 0}, EulerToQuat({0, 90, 0}));
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->Name(), "Train");
    ASSERT_EQ(copy->ChildCount(), 1u);
    EXPECT_EQ(copy->GetComponent<Recorder>()->label, "loco");
    // The child's world position shows that the given position and rotation apply to the root and
    // carry the cart's local offset with them.
    glm::vec3 p = copy->Child(0)->Position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4);  // (0,0,2) turned 90 degrees about Y, moved by 10
    EXPECT_NEAR(p.z, 0.0f, 1e-4);
    auto* copiedLink = copy->GetComponent<Linker>();
    EXPECT_EQ(copiedLink->partner.Get(), copy->Child(0)) << "inner references point at copies";
    EXPECT_EQ(copiedLink->recorder.Get(), copy->GetComponent<Recorder>());
    EXPECT_EQ(copy->Child(0)->GetComponent<Linker>()->partner.Get(), outside)
        << "outer references stay";
}

}  // namespace
