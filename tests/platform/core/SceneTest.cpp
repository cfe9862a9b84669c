/*
 * Exercises scene loading: tests write JSON files into the test world's scenes folder, ask
 * SceneManager for a load and advance the world by frames. A valid request takes effect in a later
 * Step, so the order is write, load, step, then look at the objects, the log, the trace or the
 * raised events. The small scripts at the top supply fields, methods and routines for the files to
 * fill in or call. Broken files and unknown names have to leave the current scene in place.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/TestWorld.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Script.h"

using namespace platform;

namespace {

// Takes fields of several kinds from scene files and offers Poke as a target for scene events. The
// order of registration is also the order in which the unknown-field message lists the names:
// value, speed, text, target, keep.
class Marker : public Script {
  public:
    int value = 0;
    float speed = 1.0f;
    std::string text;
    Ref<SceneObject> target;
    bool keep = false;
    void OnCreate() override {
        // The flag comes from the scene file, so fields have to be filled in before OnCreate runs;
        // otherwise keep would still be false and the object would go with its scene.
        if (keep) {
            Owner().KeepAcrossLoads();
        }
    }
    void Poke(int v) { value = v; }
};
REGISTER_SCRIPT(Marker, field("value", &Marker::value), field("speed", &Marker::speed),
                field("text", &Marker::text), field("target", &Marker::target),
                field("keep", &Marker::keep), method("Poke", &Marker::Poke));

// Holds an event that tests invoke by hand and a reference to a component. In JSON the reference
// is written as the path of an object, "/Target", and resolves to the Marker on it.
class Holder : public Script {
  public:
    SceneEvent onFire;
    Ref<Marker> marker;
};
REGISTER_SCRIPT(Holder, field("onFire", &Holder::onFire), field("marker", &Holder::marker));

class Binder : public Script {
  public:
    MethodName handler;
    RoutineName routineName;
};
REGISTER_SCRIPT(Binder, field("handler", &Binder::handler),
                field("routineName", &Binder::routineName));

// Routines that scene events start.
class Starter : public Script {
  public:
    std::vector<float> runs;
    // The argument is taken by value, so it lives in the coroutine's own frame and is still valid
    // after the wait, also when two runs overlap.
    Routine After(float seconds) {
        co_await Wait(seconds);
        runs.push_back(seconds);
    }
};
REGISTER_SCRIPT(Starter, routine("After", &Starter::After));

// A field named as the component object's own keys.
class Kind : public Script {
  public:
    // In a component's JSON the key "type" picks the script class, so a value for this field has
    // to go under "fields" instead.
    int type = 0;
    int level = 0;
};
REGISTER_SCRIPT(Kind, field("type", &Kind::type), field("level", &Kind::level));

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = world.data / "scenes";
        std::filesystem::create_directories(dir);
        world.Engine().SetScenesDirectory(dir);
        // Names outside this table are refused when a load is asked for. "Empty" is listed but
        // never gets a file, which is a different case: it loads as an empty scene.
        world.Engine().SetBuildTable({"A", "B", "Empty"});
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(dir / (name + ".json")) << json;
    }
    testutil::TestWorld world;
    std::filesystem::path dir;
};

TEST_F(SceneTest, LoadReplacesTheSceneAndRaisesBothNotificationsInOrder) {
    Write("A",
          R"({"objects": [{"name": "Thing", "components": [{"type": "Marker", "value": 3}]}]})");
    Write("B", R"({"objects": [{"name": "Other"}]})");
    std::vector<std::string> seen;
    SceneManager::OnSceneLoaded.Subscribe(
        [&](const SceneInfo& s, LoadMode) { seen.push_back("loaded " + s.name); });
    SceneManager::OnActiveSceneChanged.Subscribe([&](const SceneInfo& a, const SceneInfo& b) {
        seen.push_back("changed " + a.name + "->" + b.name);
    });
    ASSERT_TRUE(SceneManager::Load("A"));
    world.Step();
    EXPECT_EQ(SceneManager::ActiveName(), "A");
    ASSERT_NE(SceneObject::Find("Thing"), nullptr);
    EXPECT_EQ(SceneObject::Find("Thing")->GetComponent<Marker>()->value, 3);
    SceneManager::Load("B");
    world.Step();
    EXPECT_EQ(SceneObject::Find("Thing"), nullptr);
    // At the first activation the old scene's name is empty, so the line reads "changed ->A". In
    // both loads the loaded event comes before the changed one.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"loaded A", "changed ->A", "loaded B", "changed A->B"}));
    auto loads = world.trace.Named("scene.load");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].fields["mode"], "single");
}

TEST_F(SceneTest, ALoadAskedWhileAnotherActivatesWaitsForTheNextFrameAndKeepsItsContent) {
    Write("A", R"({"objects": [{"name": "InA"}]})");
    Write("B", R"({"objects": [{"name": "InB"}]})");
    // Asks for B while A is still being activated, inside the same Step. A stays the active scene
    // for that frame and B follows in the next one.
    SceneManager::OnSceneLoaded.Subscribe([](const SceneInfo& s, LoadMode) {
        if (s.name == "A") {
            SceneManager::Load("B");
        }
    });
    SceneManager::Load("A");
    world.Step();
    EXPECT_EQ(SceneManager::ActiveName(), "A");
    world.Step();
    EXPECT_EQ(SceneManager::ActiveName(), "B");
    EXPECT_NE(SceneObject::Find("InB"), nullptr) << "B was activated without its file";
    // That note belongs to scenes without a file; seeing it here would mean B went live before its
    // JSON was read.
    EXPECT_EQ(world.log.Count("has no content yet"), 0);
}

TEST_F(SceneTest, NameOutsideTheBuildTableIsRefusedAndTheSceneStays) {
    Write("A", R"({"objects": []})");
    SceneManager::Load("A");
    world.Step();
    EXPECT_FALSE(SceneManager::Load("Nowhere"));
    // A refused background load still returns an operation, already done and failed, so a caller
    // can inspect it without waiting. Together with the refused Load it accounts for the 2 log
    // lines expected below.
    auto op = SceneManager::LoadAsync("Nowhere");
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Failed());
    world.Step(3);
    EXPECT_EQ(SceneManager::ActiveName(), "A");
    EXPECT_EQ(world.log.Count("cannot load scene \"Nowhere\": it is not in the build table"), 2);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    Write("B", R"({"objects": [{"name": "InB"}]})");
    auto op = SceneManager::LoadAsync("B");
    // Has to be cleared before the first Step, or the load would go on to activate. Progress then
    // goes from 0 to 0.9 in one frame, stays unfinished for five more, and the load completes in
    // the first Step after the flag is set again.
    op->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    world.Step();
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    world.Step(5);
    EXPECT_FALSE(op->IsDone());
    EXPECT_NE(SceneManager::ActiveName(), "B");
    op->allowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(SceneManager::ActiveName(), "B");
    EXPECT_EQ(world.trace.Named("scene.load")[0].fields["mode"], "background");
}

TEST_F(SceneTest, ABackgroundLoadAskedAgainBeforeItActivatesIsTheSameLoad) {
    Write("A", R"({"objects": []})");
    Write("B", R"({"objects": [{"name": "InB"}]})");
    SceneManager::Load("A");
    world.Step();
    int loadedB = 0;
    SceneManager::OnSceneLoaded.Subscribe(
        [&](const SceneInfo& s, LoadMode) { loadedB += s.name == "B" ? 1 : 0; });
    auto first = SceneManager::LoadAsync("B");
    auto second = SceneManager::LoadAsync("B");
    EXPECT_EQ(first, second);
    world.Step(3);
    EXPECT_EQ(loadedB, 1);
    EXPECT_EQ(world.trace.Named("scene.load").size(), 2u) << "A, then B once";
    // Once it has activated, asking again is a new load.
    auto third = SceneManager::LoadAsync("B");
    // B is the active scene by now, and loading it over itself counts as a full load: loadedB goes
    // from 1 to 2.
    EXPECT_NE(third, first);
    world.Step(3);
    EXPECT_EQ(loadedB, 2);
}

TEST_F(SceneTest, KeptObjectsSurviveLoads) {
    Write("A", R"({"objects": [{"name": "Keeper", "components": [{"type": "Marker", "keep": true}]},
                               {"name": "Local"}]})");
    Write("B", R"({"objects": []})");
    SceneManager::Load("A");
    world.Step();
    // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
    // raw pointer would dangle. Both are asserted true first, or the later check on local would
    // prove nothing.
    Ref<SceneObject> keeper(SceneObject::Find("Keeper"));
    Ref<SceneObject> local(SceneObject::Find("Local"));
    ASSERT_TRUE(keeper);
    ASSERT_TRUE(local);
    SceneManager::Load("B");
    world.Step();
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_EQ(SceneObject::Find("Keeper"), keeper.Get());
}

TEST_F(SceneTest, SceneWithoutAFileLoadsEmptyWithANote) {
    SceneManager::Load("Empty");
    world.Step();
    EXPECT_EQ(SceneManager::ActiveName(), "Empty");
    EXPECT_TRUE(world.log.Contains("scene \"Empty\" has no content yet"));
}

TEST_F(SceneTest, FieldsReferencesAndSceneEventsComeFromTheFile) {
    // Button refers to Target, which stands later in the file, and Target refers back, so the
    // paths can be resolved only once both objects exist. SetActive is not among Marker's
    // registered methods; the event reaches the object itself with it.
    Write("A", R"({"objects": [
        {"name": "Button", "components": [{"type": "Holder", "marker": "/Target",
            "onFire": [{"target": "/Target", "method": "Poke", "arg": 7},
                       {"target": "/Target", "method": "SetActive", "arg": false}]}]},
        {"name": "Target", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Marker", "speed": 2.5, "text": "hi", "target": "/Button"}]}]})");
    SceneManager::Load("A");
    world.Step();
    auto* holder = SceneObject::Find("Button")->GetComponent<Holder>();
    auto* target = SceneObject::Find("Target");
    ASSERT_TRUE(holder->marker);
    EXPECT_EQ(&holder->marker->Owner(), target);
    auto* m = target->GetComponent<Marker>();
    EXPECT_FLOAT_EQ(m->speed, 2.5f);
    EXPECT_EQ(m->text, "hi");
    EXPECT_EQ(m->target.Get(), SceneObject::Find("Button"));
    EXPECT_NEAR(target->EulerAngles().y, 90.0f, 1e-3);
    holder->onFire.Invoke();
    EXPECT_EQ(m->value, 7);
    EXPECT_FALSE(target->ActiveSelf());
}

TEST_F(SceneTest, SceneEventsStartRoutinesByName) {
    Write("A", R"({"objects": [{"name": "X", "components": [{"type": "Starter"},
        {"type": "Holder", "onFire": [{"target": "/X", "routine": "After", "arg": 0.5}]}]}]})");
    SceneManager::Load("A");
    world.Step();
    // Stops the test if the file was rejected, because x would then be null in the lines below.
    ASSERT_EQ(SceneManager::ActiveName(), "A");
    auto* x = SceneObject::Find("X");
    x->GetComponent<Holder>()->onFire.Invoke();
    x->GetComponent<Holder>()->onFire.Invoke();
    // Both runs are still inside their 0.5 wait here. Advancing the clock by 0.6 takes them past
    // its end, so runs then holds 0.5 twice.
    EXPECT_EQ(x->GetComponent<Starter>()->RoutineCount(), 2u) << "each invoke starts a run";
    world.RunUntil(world.Now() + 0.6);
    EXPECT_EQ(x->GetComponent<Starter>()->runs, (std::vector<float>{0.5f, 0.5f}));
}

TEST_F(SceneTest, FieldsNamedLikeTheComponentsOwnKeysGoInANestedObject) {
    Write("A", R"({"objects": [{"name": "X", "components": [
        {"type": "Kind", "level": 2, "fields": {"type": 3}}]}]})");
    SceneManager::Load("A");
    world.Step();
    ASSERT_EQ(SceneManager::ActiveName(), "A");
    auto* k = SceneObject::Find("X")->GetComponent<Kind>();
    EXPECT_EQ(k->type, 3);
    EXPECT_EQ(k->level, 2);
}

TEST_F(SceneTest, EveryProblemOfABrokenFileIsNamedAndNothingLoads) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "A.json: /X: Nope: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "vaule": 1}]}]})",
         "A.json: /X: Marker.vaule: unknown field (known: value, speed, text, target, keep)"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "value": "three"}]}]})",
         "A.json: /X: Marker.value: expected an integer, got \"three\""},
        {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "value": 9e199}]}]})",
         "A.json: /X: Marker.value: the number 9e+199 is beyond the range of this integer field"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "value": 4294967297}]}]})",
         "A.json: /X: Marker.value: the number 4294967297 is beyond the range of this integer"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Holder",
             "onFire": [{"target": "/X", "method": "Poke", "arg": 1e200}]}]}]})",
         "A.json: /X: Holder.onFire: [0]: arg: the number 1e+200 is beyond the range of a float"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Marker", "target": "/Y"}]}]})",
         "A.json: /X: Marker.target: no object at path \"/Y\""},
        {R"({"objects": [{"name": "X", "components": [{"type": "Holder",
             "onFire": [{"target": "/X", "method": "Explode"}]}]}]})",
         "A.json: /X: Holder.onFire: [0]: no component of /X has a method \"Explode\""},
        {R"({"objects": [{"name": "X", "chilren": []}]})",
         "A.json: /X: chilren: unknown object property"},
        {"{\"objects\": [\n  {\"name\": }\n]}", "A.json:2:12: malformed JSON"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Starter"}, {"type": "Holder",
             "onFire": [{"target": "/X", "routine": "Later", "arg": 1}]}]}]})",
         "A.json: /X: Holder.onFire: [0]: no script of /X has a routine \"Later\""},
        {R"({"objects": [{"name": "X", "components": [{"type": "Starter"}, {"type": "Holder",
             "onFire": [{"target": "/X", "routine": "After", "arg": "soon"}]}]}]})",
         "A.json: /X: Holder.onFire: [0]: routine \"After\" takes a number, the arg is string"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Kind", "fields": 3}]}]})",
         "A.json: /X: Kind.fields: expected an object of field values"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Kind", "fields": {"tpye": 1}}]}]})",
         "A.json: /X: Kind.tpye: unknown field (known: type, level)"},
    };
    for (const Case& c : cases) {
        Write("A", c.json);
        // The cases share the name A, so log lines from the case before must be cleared, or they
        // could satisfy the checks of this one.
        world.log.Clear();
        SceneManager::Load("A");
        world.Step();
        EXPECT_TRUE(world.log.Contains(c.expected))
            << "want: " << c.expected
            << "\ngot: " << (world.log.Lines().empty() ? "" : world.log.Lines()[0].text);
        EXPECT_TRUE(world.log.Contains("scene \"A\" was not loaded; the current scene stays"));
        EXPECT_NE(SceneManager::ActiveName(), "A");
    }
}

}  // namespace
