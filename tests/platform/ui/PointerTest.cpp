/*
 * Moves, presses and releases the touch pointer over a small canvas and compares the exact
 * sequence of notifications the objects receive. Recorders and the button's listener append to one
 * shared log, so the order between objects can be checked as well as the calls themselves. Tap
 * brings the pointer to its target, presses and releases, and leaves it resting there, which is
 * why many tests finish with MoveTo(nullptr) or clear the log first. Changes to the scene under a
 * resting pointer are noticed at the next world step.
 */
#include "platform/ui/Pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/PointerRecorder.h"
#include "common/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GraphicRaycaster.h"

using namespace platform;
using testutil::Record;
using Calls = std::vector<std::string>;

namespace {

// Canvas > Panel > {Play (a button) > Label, Quit}; a recorder on Panel,
// Play and Quit, none on Label.
class PointerTest : public ::testing::Test {
  public:
    PointerTest() {
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        raycaster = canvas->AddComponent<GraphicRaycaster>();
        panel = SceneObject::Create("Panel", canvas);
        play = SceneObject::Create("Play", panel);
        // Added before the recorder on the same object, so the button handles a click first. The
        // expected sequences have "Play.onClick" ahead of "Play.click" for this reason.
        button = play->AddComponent<Button>();
        button->onClick.AddListener([this] { log.push_back("Play.onClick"); });
        label = SceneObject::Create("Label", play);
        quit = SceneObject::Create("Quit", panel);
        Record(panel, log);
        Record(play, log);
        Record(quit, log);
    }
    Pointer& touch() { return Pointer::Touch(); }

    testutil::TestWorld world;
    Calls log;
    SceneObject* canvas;
    SceneObject* panel;
    SceneObject* play;
    SceneObject* label;
    SceneObject* quit;
    Button* button;
    GraphicRaycaster* raycaster;
};

TEST_F(PointerTest, TapRaisesEnterDownUpClickInOrderAndLeavingRaisesExit) {
    touch().Tap(play);
    // The tap leaves the pointer on Play, so the exits come from this move. Enter and exit both
    // run from the innermost object outwards.
    touch().MoveTo(nullptr);
    EXPECT_EQ(log, (Calls{"Play.enter", "Panel.enter", "Play.down", "Play.up", "Play.onClick",
                          "Play.click", "Play.exit", "Panel.exit"}))
        << "the button comes before the recorder on its object";
    EXPECT_EQ(world.trace.Named("pointer.click").size(), 1u);
    EXPECT_EQ(world.trace.Named("pointer.click")[0].fields["path"], "/Canvas/Panel/Play");
}

TEST_F(PointerTest, MovingBetweenSiblingsLeavesTheCommonParentAlone) {
    touch().MoveTo(play);
    // Drops the enter calls of the first move, so that the log shows what the second move alone
    // causes.
    log.clear();
    touch().MoveTo(quit);
    EXPECT_EQ(log, (Calls{"Play.exit", "Quit.enter"}));
}

TEST_F(PointerTest, NotificationsBubbleToTheNearestAncestorWithAHandler) {
    // Enter reaches the whole chain of ancestors, but press, release and click go to a single
    // receiver. Label has none, so they climb to Play and stop there, and the recorder on Panel
    // hears none of them.
    touch().Tap(label);
    EXPECT_EQ(log, (Calls{"Play.enter", "Panel.enter", "Play.down", "Play.up", "Play.onClick",
                          "Play.click"}));
}

TEST_F(PointerTest, ClickNeedsTheReleaseOverWhatWasPressed) {
    // A bare button: no drag handler anywhere, so moving while pressed drags nothing.
    SceneObject* ok = SceneObject::Create("Ok", canvas);
    int clicks = 0;
    ok->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    touch().MoveTo(ok);
    touch().Press();
    touch().MoveTo(nullptr);
    touch().MoveTo(ok);
    touch().Release();
    EXPECT_EQ(clicks, 1) << "away and back before the release is still a click";
    // The pointer is still over the button after the first release, so a new press needs no move.
    // This time the release happens over nothing, and the count stays at 1.
    touch().Press();
    touch().MoveTo(nullptr);
    touch().Release();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, UnusableButtonTakesTheClickButRunsNothing) {
    struct Case {
        const char* name;
        bool buttonInteractable;
        bool groupInteractable;
    };
    // Each row turns off one of the two switches that decide whether the button is usable, its own
    // and that of the group above it.
    for (Case c : {Case{"button off", false, true}, Case{"group off", true, false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        button->SetInteractable(c.buttonInteractable);
        auto* group = panel->AddComponent<CanvasGroup>();
        group->SetInteractable(c.groupInteractable);
        touch().Tap(label);
        EXPECT_EQ(log, (Calls{"Play.enter", "Panel.enter", "Play.down", "Play.up", "Play.click"}))
            << "the scripts still hear the pointer, the button does not fire";
        // A click from code obeys the same rule: the listener does not run, so the last entry is
        // still the one from the tap.
        button->Click();
        EXPECT_EQ(log.back(), "Play.click");
        touch().MoveTo(nullptr);
        // The group stays on the panel, and the next row adds another one. Disabling it and
        // restoring the button keeps this row's settings out of that row.
        group->SetEnabled(false);
        button->SetInteractable(true);
    }
    auto changes = world.trace.Named("ui.interactable");
    // Setting the value already held is not traced. The first row gives off and on again for the
    // button, the second gives off for the group, and the remaining calls change nothing.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].fields,
              (nlohmann::json{{"path", "/Canvas/Panel/Play"}, {"value", false}}));
    EXPECT_EQ(changes[1].fields["value"], true);
    EXPECT_EQ(changes[2].fields, (nlohmann::json{{"path", "/Canvas/Panel"}, {"value", false}}));
}

TEST_F(PointerTest, GroupThatLetsThePointerThroughHidesItsContentUntilItBlocksAgain) {
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    // The tap finds nothing to notify, but the pointer still rests at Play. That is why the enter
    // calls below arrive without a further move, once the group blocks again.
    touch().Tap(play);
    EXPECT_EQ(log, Calls{});

    group->SetBlocksRaycasts(true);
    world.Step();  // the input stage re-checks where the pointer rests
    EXPECT_EQ(log, (Calls{"Play.enter", "Panel.enter"}));

    log.clear();
    group->SetBlocksRaycasts(false);
    world.Step();
    EXPECT_EQ(log, (Calls{"Play.exit", "Panel.exit"}));
}

TEST_F(PointerTest, UnreachableTargets) {
    struct Case {
        const char* name;
        // Lambdas without captures fit these plain function pointers and take the fixture as an
        // argument. This needs its members to be public: a test derived from PointerTest could not
        // reach protected ones through a PointerTest reference.
        void (*cut)(PointerTest&);
        void (*mend)(PointerTest&);
    };
    const Case cases[] = {
        {"inactive object", [](PointerTest& t) { t.play->SetActive(false); },
         [](PointerTest& t) { t.play->SetActive(true); }},
        {"disabled raycaster", [](PointerTest& t) { t.raycaster->SetEnabled(false); },
         [](PointerTest& t) { t.raycaster->SetEnabled(true); }},
        {"disabled canvas",
         [](PointerTest& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(false); },
         [](PointerTest& t) { t.canvas->GetComponent<Canvas>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.cut(*this);
        touch().Tap(label);
        EXPECT_EQ(log, Calls{});
        c.mend(*this);
        // Nothing moves the pointer here. The step alone finds that its resting place can be
        // reached again.
        world.Step();
        EXPECT_EQ(log, (Calls{"Play.enter", "Panel.enter"})) << "the resting pointer comes back in";
        // Takes the pointer away, so that the next row starts with nothing hovered and its blocked
        // tap can be expected to log nothing.
        touch().MoveTo(nullptr);
    }
}

TEST_F(PointerTest, HidingTheHoveredObjectLeavesItsActiveAncestors) {
    touch().MoveTo(label);
    log.clear();
    // Play is the parent of the hovered label, so both go inactive. Panel had been entered and is
    // still active, so it is owed an exit, while Play gets none.
    play->SetActive(false);
    world.Step();
    EXPECT_EQ(log, Calls{"Panel.exit"}) << "an inactive object hears nothing";
}

TEST_F(PointerTest, TapOnAColliderOutsideAnyCanvas) {
    SceneObject* rock = SceneObject::Create("Rock");
    SceneObject* moss = SceneObject::Create("Moss", rock);
    Record(rock, log);
    auto* box = rock->AddComponent<BoxCollider>();
    // Moss has neither a collider nor a recorder of its own, so its parent receives the calls. A
    // collider gets a tap after the click, which the canvas objects above do not.
    touch().Tap(moss);
    EXPECT_EQ(log, (Calls{"Rock.enter", "Rock.down", "Rock.up", "Rock.click", "Rock.tap"}));
    ASSERT_EQ(world.trace.Named("pointer.tap").size(), 1u);
    EXPECT_EQ(world.trace.Named("pointer.tap")[0].fields["path"], "/Rock");

    log.clear();
    touch().Press();
    touch().MoveTo(nullptr);
    touch().MoveTo(moss);
    touch().Release();
    // The recorder also takes drag calls, so leaving while pressed begins a drag, and its end is
    // the last thing reported. The tap still counts, because the release is over the collider that
    // was pressed.
    EXPECT_EQ(log.back(), "Rock.enddrag");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Rock.tap"), 1)
        << "pressed and released over the same collider";

    log.clear();
    // The pointer is still over the rock from the part before, so the tap first has to take it
    // off. The exit is the whole log, with no press or click after it.
    box->SetEnabled(false);
    touch().Tap(moss);
    EXPECT_EQ(log, Calls{"Rock.exit"}) << "without its collider the rock is out of reach";
}

TEST_F(PointerTest, DragFromOneObjectAndDropOnAnother) {
    touch().MoveTo(play);
    touch().Press();
    log.clear();
    touch().MoveTo(quit);
    touch().Release();
    // The hover calls come before the drag starts. On release the pressed object hears up, then
    // the one underneath gets the drop, then the drag ends. Play gets no click, because the
    // release is over Quit.
    EXPECT_EQ(log, (Calls{"Play.exit", "Quit.enter", "Play.begindrag", "Play.drag", "Play.up",
                          "Quit.drop", "Play.enddrag"}));
}

TEST_F(PointerTest, ListenersReplacedDuringAClickTakeOverAtTheNextClick) {
    int first = 0;
    int second = 0;
    // The listener replaces the list it is being called from. The running click must finish with
    // the old list, so second stays 0 after the first tap, and the second tap runs the new
    // listener alone.
    button->ReplaceClickListeners([&] {
        ++first;
        button->ReplaceClickListeners([&] { ++second; });
    });
    touch().Tap(play);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    touch().Tap(play);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(PointerTest, AHandlerThatDestroysItsObjectEndsTheClickCleanly) {
    // The listener removes the button in the middle of its own click, together with the hovered
    // label beneath it. Panel survives and must still get its exit, and the pointer may not hold
    // on to the destroyed object.
    button->ReplaceClickListeners([this] { SceneObject::DestroyImmediate(play); });
    touch().Tap(label);
    world.Step();
    EXPECT_EQ(touch().Hovered(), nullptr);
    EXPECT_EQ(log.back(), "Panel.exit");
}

}  // namespace
