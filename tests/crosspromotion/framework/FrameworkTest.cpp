// The element framework through a running engine: notifications from views
// anywhere reach the controllers of the application's subtree (and only
// those) in pre-order, synchronously and re-entrantly; logging is gated by
// `verbose`; the keyed lookups cache what they find; the ready-made views turn
// pointer, timer and control events into prefixed notifications.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "crosspromotion/framework/AnimatorView.h"
#include "crosspromotion/framework/BaseApplication.h"
#include "crosspromotion/framework/ButtonView.h"
#include "crosspromotion/framework/SliderView.h"
#include "crosspromotion/framework/TimerView.h"
#include "crosspromotion/framework/ToggleView.h"
#include "crosspromotion/framework/TriggerView.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace platform;
using namespace CrossPromotion;

namespace {

// One delivery, meaning one notification as heard by one controller; a notification with four
// hearers leaves four of these. The target is kept only to compare addresses, and of the data only
// the size is kept.
struct Heard {
    std::string controller;
    std::string event;
    Component* target;
    size_t dataSize;
};

// One list shared by all recording controllers, which is what makes the order between them
// visible. It is static and outlives a single test, so SetUp has to clear it.
std::vector<Heard>& Journal() {
    static std::vector<Heard> journal;
    return journal;
}

// Writes down every notification it hears, under its own label.
class RecordingController : public Controller<> {
  public:
    std::string label;
    void OnNotification(const std::string& p_event, Component* p_target,
                        NotificationData& p_data) override {
        // Written before the nested send below, so that "outer" stands ahead of the "inner"
        // entries it causes.
        Journal().push_back({label, p_event, p_target, p_data.size()});
        // Only "outer" triggers a further send. "inner" does not, so the nesting ends after one
        // level.
        if (p_event == "outer") {
            Notify("inner");
        }
    }
};

// Never added to a scene; it exists so that TypedView asks for an application class other than the
// one that is running.
class OtherApplication : public BaseApplication<> {};
class TypedView : public View<OtherApplication> {};

// The tree is App with the children Mid and Sibling, Deep below Mid, and Outside standing apart.
// Pre-order therefore gives mid, deep-1, deep-2, sibling, and a count of 4 throughout these tests
// means that one notification reached each of them once.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Journal().clear();
        root = SceneObject::Create("App");
        app = root->AddComponent<BaseApplication<>>();
        mid = SceneObject::Create("Mid", root);
        deep = SceneObject::Create("Deep", mid);
        Controller("mid", mid);
        Controller("deep-1", deep);
        // A second controller on the same object, to pin down the order among components of one
        // node.
        Controller("deep-2", deep);
        Controller("sibling", SceneObject::Create("Sibling", root));
        // Has no parent, so it lies outside the application's subtree and must not appear among
        // the hearers.
        Controller("outside", SceneObject::Create("Outside"));
    }
    // Inside the fixture and its tests this name hides the framework's class template, which is
    // why they write CrossPromotion::Controller when they mean the class.
    RecordingController* Controller(const char* label, SceneObject* at) {
        auto* c = at->AddComponent<RecordingController>();
        c->label = label;
        return c;
    }
    // Lists the hearers of one event in order of delivery. Repeats are kept, so a double delivery
    // would show up as a duplicate label.
    std::vector<std::string> Heard(const std::string& event) const {
        std::vector<std::string> who;
        for (auto& h : Journal()) {
            if (h.event == event) {
                who.push_back(h.controller);
            }
        }
        return who;
    }

    testutil::TestWorld world;
    // The raw pointers below lead into this tree. A test that destroys the root must not use them
    // afterwards.
    SceneObject* root = nullptr;
    SceneObject* mid = nullptr;
    SceneObject* deep = nullptr;
    BaseApplication<>* app = nullptr;
};

TEST_F(FrameworkTest, ANotificationReachesTheSubtreesControllersOnceEachInPreOrder) {
    // The sender stands outside the application's tree, which shows that only the receivers are
    // bound to the subtree.
    auto* view = SceneObject::Create("Elsewhere")->AddComponent<NotificationView<>>();
    world.Step();
    // The first frame journals the scene's load and start, which would otherwise mix with the
    // notification under test.
    Journal().clear();
    view->Notify("ping", {1, std::string("two")});
    EXPECT_EQ(Heard("ping"), (std::vector<std::string>{"mid", "deep-1", "deep-2", "sibling"}));
    for (auto& h : Journal()) {
        EXPECT_EQ(h.target, view);
        EXPECT_EQ(h.dataSize, 2u);
    }
}

TEST_F(FrameworkTest, WithoutAnApplicationANotificationIsDroppedWithOneWarning) {
    auto* view = SceneObject::Create("Elsewhere")->AddComponent<NotificationView<>>();
    world.Step();
    // Takes effect at once, so no frame is needed before the application counts as gone.
    SceneObject::DestroyImmediate(root);
    Journal().clear();
    view->Notify("ping");
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(world.log.Count("ping not sent: no promotion application is loaded"), 1);
    // Asking for the application directly throws, whereas Notify only logs and returns.
    EXPECT_THROW(view->app(), std::logic_error);
}

TEST_F(FrameworkTest, ANotificationSentWhileHandlingOneIsDeliveredAtOnceNested) {
    world.Step();
    Journal().clear();
    app->Notify("outer", app);
    std::vector<std::string> order;
    for (auto& h : Journal()) {
        order.push_back(h.controller + ":" + h.event);
    }
    // Each controller that hears "outer" sends "inner", which every controller hears first.
    ASSERT_GE(order.size(), 5u);
    // Entries 1 to 4 are the nested round, one per controller. It ends before the second
    // controller hears "outer" at index 5, so delivery is a direct call and not a queue. With four
    // controllers that comes to 4 x (1 + 4) = 20 entries.
    EXPECT_EQ(order[0], "mid:outer");
    EXPECT_EQ(order[1], "mid:inner");
    EXPECT_EQ(order[4], "sibling:inner");
    EXPECT_EQ(order[5], "deep-1:outer");
}

TEST_F(FrameworkTest, TheFirstStartReportsTheSceneLoadThenTheStartLaterLoadsOnlyTheLoad) {
    root->AddComponent<CrossPromotion::Controller<>>();  // a second, silent kind on the root
    root->KeepAcrossLoads();
    world.Step();
    // Four controllers times two notifications give the eight entries below: 0 to 3 are the load
    // and 4 to 7 the start.
    EXPECT_EQ(Heard("scene.load").size(), 4u);
    ASSERT_EQ(Journal().size(), 8u);
    EXPECT_EQ(Journal()[0].event, "scene.load");
    EXPECT_EQ(Journal()[3].event, "scene.load");
    EXPECT_EQ(Journal()[4].event, "scene.start");
    EXPECT_EQ(Journal()[4].dataSize, 2u);

    Journal().clear();
    // Only requests the load. The tree survives it because the root was marked as kept above.
    ASSERT_TRUE(SceneManager::Load("Black"));
    world.Step();  // the load takes effect (the scene itself moves on to the menu later)
    EXPECT_EQ(Heard("scene.load").size(), 4u) << "the kept application reports the new scene";
    EXPECT_TRUE(Heard("scene.start").empty());

    // A later application of the same run starts without reporting the load itself.
    Journal().clear();
    SceneObject* second = SceneObject::Create("SecondApp");
    second->KeepAcrossLoads();  // the menu that the black scene loads must not end it
    second->AddComponent<BaseApplication<>>();
    // Sits on the second application's own object, so it hears what that application reports about
    // its start.
    Controller("second", second);
    world.Step();
    std::vector<std::string> events;
    for (auto& h : Journal()) {
        // Filtered by label because the first application is still alive and its controllers write
        // to the same journal.
        if (h.controller == "second") {
            events.push_back(h.event);
        }
    }
    EXPECT_EQ(events, std::vector<std::string>{"scene.start"});
}

TEST_F(FrameworkTest, VerboseGatesTheLogAndTheDispatchLine) {
    struct Case {
        int verbose;
        int level;
        bool written;
    };
    // A line is written when its level is not above verbose. The pairs 6/6 and 5/6 pin the
    // boundary: equal passes, one less does not.
    for (Case c : {Case{0, 0, true}, Case{0, 6, false}, Case{6, 6, true}, Case{5, 6, false}}) {
        app->verbose = c.verbose;
        world.log.Clear();
        app->Log("hello", c.level);
        EXPECT_EQ(world.log.Contains("BaseApplication> hello"), c.written)
            << "verbose " << c.verbose << ", level " << c.level;
    }
    // The dispatch line behaves like a message of level 6: present at 6, gone at 5.
    app->verbose = 6;
    world.log.Clear();
    app->Notify("ping", app);
    EXPECT_TRUE(world.log.Contains("BaseApplication> ping [App (BaseApplication)]"));
    app->verbose = 5;
    world.log.Clear();
    app->Notify("ping", app);
    EXPECT_FALSE(world.log.Contains("ping ["));
}

TEST_F(FrameworkTest, ADelayedNotificationWaitsScaledGameTime) {
    auto* view = SceneObject::Create("V")->AddComponent<NotificationView<>>();
    world.Step();
    // At half speed the delay of 1 s of game time takes 2 s on the world's clock.
    Time::SetScale(0.5f);
    view->Notify(1.0f, "later");
    world.RunUntil(world.Now() + 1.5);
    EXPECT_TRUE(Heard("later").empty()) << "1.5 s of real time is only 0.75 s of game time";
    // Now 2.1 s in total, or 1.05 s of game time, just past the delay.
    world.RunUntil(world.Now() + 0.6);
    EXPECT_EQ(Heard("later").size(), 4u);
    // The scale is set through a static call and not on this fixture's world, so it is put back at
    // the end.
    Time::SetScale(1.0f);
}

TEST_F(FrameworkTest, PartsAndTraversal) {
    auto* model = SceneObject::Create("M", deep)->AddComponent<Model<>>();
    auto* view = mid->AddComponent<View<>>();
    world.Step();
    EXPECT_EQ(app->model(), model);
    EXPECT_EQ(app->view(), view);
    // Of all the controllers in the tree the first in pre-order is returned.
    EXPECT_EQ(app->controller()->Owner().Name(), "Mid");

    std::vector<std::string> visited;
    // The callback's result decides whether to go below the node. False at Mid leaves out Deep and
    // M, but the walk still goes on to Sibling.
    app->Traverse([&](SceneObject& node) {
        visited.push_back(node.Name());
        return node.Name() != "Mid";  // skip below Mid
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"App", "Mid", "Sibling"}));
}

TEST_F(FrameworkTest, TypedPartsRequireTheirClass) {
    auto* typed = SceneObject::Create("T")->AddComponent<TypedView>();
    world.Step();
    EXPECT_THROW(typed->app(), std::logic_error) << "the application found is no OtherApplication";
    // The untyped base still reaches the application that the typed accessor rejected, so the
    // mismatch lies in the class and not in the search.
    EXPECT_EQ(&typed->Element<void>::app(), app);
}

TEST_F(FrameworkTest, KeyedLookupsSearchWhereTheyAreToldAndCache) {
    auto* element = mid->AddComponent<View<>>();
    // The inner call runs first, giving Mid, Branch, Leaf. This is the path that the dotted
    // lookups follow from the element's own object.
    SceneObject* leaf = SceneObject::Create("Leaf", SceneObject::Create("Branch", mid));
    auto* leafText = leaf->AddComponent<Text>();
    // One Text lies below the element and one above it, and the only Slider is outside the tree.
    // Each result therefore tells which way a lookup searched.
    auto* rootText = root->AddComponent<Text>();
    auto* elsewhere = SceneObject::Create("Far")->AddComponent<Slider>();
    world.Step();

    // The cast selects the overload that takes a variable; null stands for one not yet set, so a
    // search is made.
    EXPECT_EQ(element->Assert<Text>(static_cast<Text*>(nullptr)), leafText) << "below";
    EXPECT_EQ(element->Assert<Text>(rootText), rootText) << "a set variable wins";
    EXPECT_EQ(element->Assert<Slider>("slider", true), elsewhere) << "global";
    // Without the global flag the Slider on "Far" is out of reach, and a failed search answers
    // null instead of throwing.
    EXPECT_EQ(element->Assert<Slider>("nothing", false), nullptr);
    EXPECT_EQ(element->AssertLocal<Text>("local"), nullptr) << "only the own object";
    // Also stores the root's Text under "parent", which the cache check further down relies on.
    EXPECT_EQ(element->AssertParent<Text>("parent"), rootText) << "own object, then ancestors";
    EXPECT_EQ(element->Find<Text>("Branch.Leaf"), leafText);
    // A missing step in the middle of the path ends in null; the lookup does not skip ahead to
    // Leaf.
    EXPECT_EQ(element->Find<Text>("Branch.Missing.Leaf"), nullptr);
    EXPECT_EQ(element->AssertFind<Text>("Branch.Leaf"), leafText);

    // Cached under its key: a later search under the same key answers the first find.
    EXPECT_EQ(element->AssertCache<Text>("parent", leafText), rootText);
    EXPECT_EQ(element->AssertCache<Text>("fresh", leafText), leafText);
    // The element's own object has no Text, so this answer can only come from the cache entry made
    // just above.
    EXPECT_EQ(element->AssertLocal<Text>(nullptr, "fresh"), leafText);
    // The key is already taken by a Text. The lookup reports the wrong type instead of searching
    // again.
    EXPECT_THROW(element->Assert<Slider>("fresh"), std::logic_error) << "a Text is no Slider";
    EXPECT_THROW(element->Cast<CrossPromotion::Controller<>>(), std::logic_error);
}

TEST_F(FrameworkTest, ATimerStepsEveryDurationAndCompletesAfterCount) {
    auto* timer = SceneObject::Create("Timer")->AddComponent<TimerView>();
    timer->notification = "t";
    timer->duration = 2.0f;
    timer->count = 3;
    world.Step();
    std::vector<std::pair<std::string, double>> seen;
    // Kept across frames, so each entry is read once and paired with the time of the frame in
    // which it arrived.
    size_t read = 0;
    // Steps are due at 2, 4 and 6 s; the extra time would reveal anything sent after completion.
    while (world.Now() < 8.0) {
        world.Step();
        for (; read < Journal().size(); ++read) {
            // One of the four hearers is enough. The first letter separates the timer's events
            // from the scene's.
            if (Journal()[read].controller == "mid" && Journal()[read].event[0] == 't') {
                seen.push_back({Journal()[read].event, world.Now()});
            }
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    const double frame = 1.0 / 60.0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].first, "t@timer.step");
        EXPECT_NEAR(seen[i].second, 2.0 * (i + 1), 2 * frame);
    }
    EXPECT_EQ(seen[3].first, "t@timer.complete");
    EXPECT_EQ(seen[3].second, seen[2].second) << "right after the third step";
    EXPECT_FALSE(timer->active);

    // A finished timer can be used again: after the rewind the step counter is 0, and 2.1 s later
    // one period of 2 s has passed.
    timer->Restart();
    timer->Play();
    EXPECT_EQ(timer->step, 0);
    world.RunUntil(world.Now() + 2.1);
    EXPECT_EQ(timer->step, 1);
    // Unlike running out, which is only checked to clear the active flag, stopping is also
    // expected to reset the step counter.
    timer->Stop();
    EXPECT_FALSE(timer->active);
    EXPECT_EQ(timer->step, 0);
}

TEST_F(FrameworkTest, AButtonPressedHeldAndReleasedOverItself) {
    SceneObject* button = SceneObject::Create("Button");
    button->AddComponent<BoxCollider>();  // what the pointer reaches outside a canvas
    auto* view = button->AddComponent<ButtonView<>>();
    view->notification = "b";
    world.Step();
    Journal().clear();
    Pointer::Touch().MoveTo(button);
    Pointer::Touch().Press();
    // Three frames with the pointer down give the three hold events expected below.
    world.Step(3);
    EXPECT_GT(view->hold, 0.0f);
    Pointer::Touch().Release();
    // Leaves the button after the release, which adds the final out event. Releasing while still
    // over it is what makes this a click.
    Pointer::Touch().MoveTo(nullptr);
    std::vector<std::string> events;
    for (auto& h : Journal()) {
        // Each event is delivered to four controllers; following a single one keeps the sequence
        // free of repeats.
        if (h.controller == "mid") {
            events.push_back(h.event);
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"b@over", "b@down", "b@hold", "b@hold", "b@hold",
                                                "b@up", "b@click", "b@out"}));
    // Nothing of the press may remain, or the next one would start with an old hold time.
    EXPECT_FALSE(view->down);
    EXPECT_FALSE(view->over);
    EXPECT_EQ(view->hold, 0.0f);
}

TEST_F(FrameworkTest, ControlViewsSendChangeAndTheSliderShowsItsValue) {
    SceneObject* toggleObject = SceneObject::Create("Toggle");
    auto* toggle = toggleObject->AddComponent<Toggle>();
    toggleObject->AddComponent<ToggleView>()->notification = "tg";

    // Fields are set before creation, as a scene load does.
    SceneObject* sliderObject = SceneObject::Create("Slider");
    sliderObject->SetActive(false);
    auto* slider = sliderObject->AddComponent<Slider>();
    // The view is never handed this label; it sits on a child of the slider, and the checks expect
    // the view to fill it.
    auto* label = SceneObject::Create("Label", sliderObject)->AddComponent<Text>();
    auto* sliderView = sliderObject->AddComponent<SliderView>();
    sliderView->notification = "sl";
    sliderView->format = "0.00";
    sliderView->unit = " m";
    sliderObject->SetActive(true);
    world.Step();
    EXPECT_EQ(label->GetText(), "0.00 m") << "shown at creation";

    // Changes made from code count as well: each setter sends exactly one change, heard by the
    // four controllers.
    toggle->SetIsOn(true);
    slider->SetValue(0.5f);
    EXPECT_EQ(Heard("tg@change").size(), 4u);
    EXPECT_EQ(Heard("sl@change").size(), 4u);
    EXPECT_EQ(label->GetText(), "0.50 m");
    struct Case {
        const char* format;
        const char* shown;
    };
    // The value 0.25 lies exactly halfway for one decimal, and F1 has to give 0.2 and not 0.3. An
    // empty format gives the plain number, and N3 pads it to three decimals.
    for (Case c : {Case{"", "0.25"}, Case{"F1", "0.2"}, Case{"0", "0"}, Case{"N3", "0.250"}}) {
        // The format is read at every call, so changing it needs no new view.
        sliderView->format = c.format;
        EXPECT_EQ(sliderView->FormatValue(0.25f), std::string(c.shown) + " m") << c.format;
    }
}

TEST_F(FrameworkTest, TriggerContactsFollowTheirFlags) {
    SceneObject* zone = SceneObject::Create("Zone");
    auto* other = SceneObject::Create("Body")->AddComponent<BoxCollider>();
    auto* view = zone->AddComponent<TriggerView<>>();
    view->notification = "z";
    view->exit = true;  // enter is on by default, stay off
    world.Step();
    Journal().clear();
    // The handlers are called directly, so the zone needs no collider of its own and no physics
    // contact has to be staged.
    view->OnTriggerEnter(*other);
    view->OnTriggerStay(*other);
    view->OnTriggerExit(*other);
    EXPECT_EQ(Heard("z@trigger.enter").size(), 4u);
    EXPECT_TRUE(Heard("z@trigger.stay").empty());
    EXPECT_EQ(Heard("z@trigger.exit").size(), 4u);
    EXPECT_EQ(Journal().front().dataSize, 1u) << "the other collider";
}

TEST_F(FrameworkTest, AnAnimatorViewSendsNothingWithoutAnApplication) {
    // A plain object on the stack and not a component, so it has no scene object of its own and
    // the animator is passed in with each call.
    AnimatorView hook;
    hook.notification = "a";
    hook.enter = true;
    auto* animator = SceneObject::Create("Dino")->AddComponent<Animator>();
    world.Step();
    Journal().clear();
    hook.OnEntered(*animator, StateInfo{}, 0);
    hook.OnLeft(*animator, StateInfo{}, 0);  // exit flag off
    EXPECT_EQ(Heard("a@animator-enter").size(), 4u);
    // The animator stands as the target, since the hook itself is no component.
    EXPECT_EQ(Journal().front().target, animator);
    EXPECT_TRUE(Heard("a@animator-exit").empty());

    // From here on no application exists. The same call that was heard four times must now leave
    // the journal empty and must not throw.
    SceneObject::DestroyImmediate(root);
    Journal().clear();
    hook.OnEntered(*animator, StateInfo{}, 0);
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
