/*
 * Checks which colliders report contacts, on which frame, and in what order their scripts hear of
 * it. Tests place boxes and spheres, give some a Rigidbody, and step the world; ContactLog turns
 * each callback into a line with frame number, kind and other object, so whole histories can be
 * compared as lists. Walker supplies motion through plain position changes, which the following
 * frame's physics step picks up. Further tests end contacts by disabling or destroying things,
 * even from inside a callback, and compare a crowded random scene with a brute-force search.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/Script.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

// What a script heard: "<frame> <kind> <other object>".
class ContactLog : public Script {
  public:
    std::vector<std::string> heard;
    // Holds the latest record of any phase, so a stay overwrites the enter before it. Its collider
    // pointers are only good while those colliders exist.
    Collision lastCollision;
    std::function<void(ContactLog&, Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        // The note is taken before the callback runs, because the callback may destroy the object
        // that owns this script.
        Note("trigger.enter", other);
        if (onEnter) {
            onEnter(*this, other);
        }
    }
    void OnTriggerStay(Collider& other) override { Note("trigger.stay", other); }
    void OnTriggerExit(Collider& other) override { Note("trigger.exit", other); }
    void OnCollisionEnter(const Collision& c) override { NoteCollision("collision.enter", c); }
    void OnCollisionStay(const Collision& c) override { NoteCollision("collision.stay", c); }
    void OnCollisionExit(const Collision& c) override { NoteCollision("collision.exit", c); }

  private:
    void Note(const char* kind, Collider& other) {
        heard.push_back(std::to_string(Time::FrameCount()) + " " + kind + " " +
                        other.Owner().Name());
    }
    void NoteCollision(const char* kind, const Collision& c) {
        lastCollision = c;
        Note(kind, *c.otherCollider);
    }
};

// Moves its object by `step` metres in every update.
class Walker : public Script {
  public:
    glm::vec3 step{1.0f, 0.0f, 0.0f};
    // Moves the object directly, without setting any velocity on a body; the relative speed that a
    // collision reports has to come from the change of position.
    void OnUpdate() override { Owner().Translate(step, Space::World); }
};

using Heard = std::vector<std::string>;

// One physics step per frame: frame k's step sees the positions that the
// updates of frames 1 .. k-1 left.
class ContactTest : public ::testing::Test {
  protected:
    testutil::TestWorld world{50.0};

    SceneObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
        auto* o = SceneObject::Create(name);
        o->SetPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    static Rigidbody* Kinematic(SceneObject* o) {
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = true;
        return body;
    }
};

TEST_F(ContactTest, TriggerEntersStaysAndLeavesAsAnObjectWalksThroughIt) {
    SceneObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    auto* car = SceneObject::Create("Car");
    car->SetPosition({-5, 0, 0});
    car->AddComponent<SphereCollider>()->radius = 0.5f;
    Kinematic(car);
    auto* carLog = car->AddComponent<ContactLog>();
    car->AddComponent<Walker>();

    world.Step(10);
    // x is -5 + (k - 1) at frame k; the ball meets the box while |x| < 1.5.
    EXPECT_EQ(gateLog->heard, (Heard{"5 trigger.enter Car", "6 trigger.stay Car",
                                     "7 trigger.stay Car", "8 trigger.exit Car"}));
    EXPECT_EQ(carLog->heard, (Heard{"5 trigger.enter Gate", "6 trigger.stay Gate",
                                    "7 trigger.stay Gate", "8 trigger.exit Gate"}));
    auto traced = world.trace.Named("physics.trigger");
    // Both objects heard four notifications, yet the trace holds two entries: one for the pair's
    // enter and one for its exit, with no stays.
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].frame, 5);
    EXPECT_EQ(traced[0].fields,
              (nlohmann::json{{"path", "/Gate"}, {"other", "/Car"}, {"phase", "enter"}}));
    EXPECT_EQ(traced[1].frame, 8);
    EXPECT_EQ(traced[1].fields["phase"], "exit");
}

TEST_F(ContactTest, WhichPairsReport) {
    struct Side {
        bool trigger;
        // MovingBody is a body under simulation, not kinematic. The test turns its gravity off so
        // that nothing but the kind of body differs between the cases.
        enum { Static, KinematicBody, MovingBody } body;
    };
    struct Case {
        const char* name;
        Side a, b;
        const char* expected;  // what A hears on the next frame, or "" for nothing
    };
    // Two rules show in the table. A pair reports only if at least one side has a Rigidbody,
    // kinematic or not, and one trigger in the pair is enough to make it a trigger contact instead
    // of a collision.
    const Case cases[] = {
        {"static solid, static solid", {false, Side::Static}, {false, Side::Static}, ""},
        {"static trigger, static solid", {true, Side::Static}, {false, Side::Static}, ""},
        {"static trigger, kinematic solid",
         {true, Side::Static},
         {false, Side::KinematicBody},
         "trigger.enter B"},
        {"two kinematic triggers",
         {true, Side::KinematicBody},
         {true, Side::KinematicBody},
         "trigger.enter B"},
        {"static solid, kinematic solid",
         {false, Side::Static},
         {false, Side::KinematicBody},
         "collision.enter B"},
        {"static solid, moving body",
         {false, Side::Static},
         {false, Side::MovingBody},
         "collision.enter B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* objects[2];
        int i = 0;
        for (const Side& side : {c.a, c.b}) {
            // A sits at x = 0 and B at 0.5, both 1 m wide, so they overlap by half a metre from
            // the start and a missing report can't be blamed on distance.
            SceneObject* o = Box(i == 0 ? "A" : "B", {i * 0.5f, 0, 0}, {1, 1, 1}, side.trigger);
            if (side.body != Side::Static) {
                auto* body = o->AddComponent<Rigidbody>();
                body->isKinematic = side.body == Side::KinematicBody;
                body->useGravity = false;
            }
            objects[i++] = o;
        }
        auto* log = objects[0]->AddComponent<ContactLog>();
        world.Step();
        Heard expected;
        if (*c.expected) {
            // The world runs on from case to case, so the frame number has to be read from it; it
            // is that of the step just made.
            expected.push_back(std::to_string(world.Frame()) + " " + c.expected);
        }
        EXPECT_EQ(log->heard, expected);
        // The next case puts its own A and B in the same place, and leftovers would touch them.
        for (SceneObject* o : objects) {
            SceneObject::DestroyImmediate(o);
        }
    }
}

TEST_F(ContactTest, PartsOfOneBodyNeverTouchAndBothTheirObjectsHear) {
    auto* car = SceneObject::Create("Car");
    Kinematic(car);
    car->AddComponent<BoxCollider>();
    auto* carLog = car->AddComponent<ContactLog>();
    auto* bumper = SceneObject::Create("Bumper", car);
    // This puts the bumper's box into the car's own box on purpose. Both belong to the car's body,
    // so neither log may mention the other.
    bumper->SetLocalPosition({0.5f, 0, 0});
    bumper->AddComponent<BoxCollider>();
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    SceneObject* marker = Box("Marker", {1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}, true);

    world.Step();
    // The bumper (on the body's child) met the marker; the car's own box did not.
    EXPECT_EQ(bumperLog->heard, Heard{"1 trigger.enter Marker"});
    // The car hears of the marker although its own box is clear of it: a contact of a child's
    // collider is also told to the object that carries the body.
    EXPECT_EQ(carLog->heard, Heard{"1 trigger.enter Marker"});
    (void)marker;
}

TEST_F(ContactTest, CollisionBeginsContinuesAndEndsWithItsRecord) {
    SceneObject* wall = Box("Wall", {0, 0, 0}, {2, 2, 2}, false);
    auto* wallLog = wall->AddComponent<ContactLog>();
    SceneObject* cart = Box("Cart", {-3, 0, 0}, {1, 1, 1}, false);
    Kinematic(cart);
    auto* cartLog = cart->AddComponent<ContactLog>();
    cart->AddComponent<Walker>()->step = {0.5f, 0, 0};

    world.Step(7);
    // x is -3 + 0.5 (k - 1) at frame k; the boxes overlap while |x| < 1.5.
    ASSERT_EQ(cartLog->heard,
              (Heard{"5 collision.enter Wall", "6 collision.stay Wall", "7 collision.stay Wall"}));
    const Collision& seen = cartLog->lastCollision;
    // The record is told from the listener's side: collider is its own, otherCollider and object
    // belong to the one it met.
    EXPECT_EQ(seen.collider, cart->GetComponent<Collider>());
    EXPECT_EQ(seen.otherCollider, wall->GetComponent<Collider>());
    EXPECT_EQ(seen.object, wall);
    // Frame 7: the cart spans x 0 .. 1, inside the wall.
    EXPECT_GE(seen.point.x, -1.0f);
    EXPECT_LE(seen.point.x, 1.0f);
    // The value is the listener's velocity minus the other's. The cart moves at +25 m/s against a
    // wall at rest, so the cart reads +25 and the wall -25.
    EXPECT_NEAR(seen.relativeVelocity.x, 25.0f, 1e-3f) << "0.5 m per 0.02 s step";
    EXPECT_NEAR(wallLog->lastCollision.relativeVelocity.x, -25.0f, 1e-3f);
    EXPECT_EQ(wallLog->lastCollision.object, cart);

    // At frame 10 the cart is at x = -3 + 0.5 * 9 = 1.5, where the faces just touch. That no
    // longer counts as overlap, so the contact ends here and not a frame later.
    world.Step(3);
    EXPECT_EQ(cartLog->heard.back(), "10 collision.exit Wall");
    EXPECT_EQ(wallLog->heard.back(), "10 collision.exit Cart");
    auto traced = world.trace.Named("physics.collision");
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].fields,
              (nlohmann::json{{"path", "/Wall"}, {"other", "/Cart"}, {"phase", "enter"}}));
    EXPECT_EQ(traced[1].frame, 10);
}

TEST_F(ContactTest, LeavingByDisableDeactivateOrDestroyEndsTheContactOnce) {
    struct Case {
        const char* name;
        std::function<void(SceneObject* car)> leave;
        bool atFrameEnd;  // destruction waits for the end of the next frame
    };
    const Case cases[] = {
        {"collider disabled",
         [](SceneObject* car) { car->GetComponent<Collider>()->SetEnabled(false); }, false},
        {"object deactivated", [](SceneObject* car) { car->SetActive(false); }, false},
        {"object destroyed", [](SceneObject* car) { SceneObject::Destroy(car); }, true},
        {"collider destroyed",
         [](SceneObject* car) { SceneObject::Destroy(car->GetComponent<Collider>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
        auto* log = gate->AddComponent<ContactLog>();
        SceneObject* car = Box("Car", {0, 0, 0}, {1, 1, 1}, false);
        Kinematic(car);
        // One case destroys the car itself, so the cleanup goes through a Ref and not through the
        // raw pointer, which would dangle by then.
        Ref<SceneObject> carRef(car);
        world.Step();
        const long entered = world.Frame();
        c.leave(car);  // between frames, as a script's update would
        // One step would show the exit; the other two would reveal a second exit or a stray stay.
        world.Step(3);
        Heard expected{std::to_string(entered) + " trigger.enter Car"};
        if (c.atFrameEnd) {
            // Still there for the next frame's step; gone at that frame's end.
            expected.push_back(std::to_string(entered + 1) + " trigger.stay Car");
            expected.push_back(std::to_string(entered + 1) + " trigger.exit Car");
        } else {
            // Disabling and deactivating end the contact at once, not at the next step. No new
            // frame has begun, so the exit carries the same number as the enter.
            expected.push_back(std::to_string(entered) + " trigger.exit Car");
        }
        EXPECT_EQ(log->heard, expected);
        SceneObject::DestroyImmediate(gate);
        SceneObject::DestroyImmediate(carRef.Get());
    }
}

TEST_F(ContactTest, ComingBackWhileStillInsideEntersAgain) {
    SceneObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
    auto* log = gate->AddComponent<ContactLog>();
    SceneObject* car = Box("Car", {0, 0, 0}, {1, 1, 1}, false);
    Kinematic(car);
    world.Step();
    car->SetActive(false);
    car->SetActive(true);
    // The boxes overlap in both steps, so a comparison of overlaps alone would report a stay. The
    // exit sent on deactivation has to forget the pair for the second enter to come.
    world.Step();
    EXPECT_EQ(log->heard,
              (Heard{"1 trigger.enter Car", "1 trigger.exit Car", "2 trigger.enter Car"}));
}

TEST_F(ContactTest, ColliderDestroyedInItsOwnEnterNotification) {
    struct Case {
        const char* name;
        bool gateFirst;  // the gate registered before the car
        std::function<void(ContactLog& self)> act;
        std::vector<const char*> car;  // what the car hears on the first frame
    };
    // Removes the gate while its own enter is still being delivered, so the remaining listeners of
    // that contact must be handled without it.
    auto destroyObjectNow = [](ContactLog& self) { SceneObject::DestroyImmediate(&self.Owner()); };
    auto destroyColliderLater = [](ContactLog& self) {
        SceneObject::Destroy(self.Owner().GetComponent<Collider>());
    };
    auto disableCollider = [](ContactLog& self) {
        self.Owner().GetComponent<Collider>()->SetEnabled(false);
    };
    // The rule behind the expected lists is that an exit goes only to those who heard the enter.
    // If the gate vanishes before the car's turn, the car hears neither; if it is merely disabled
    // or marked for destruction, the car still gets its enter and then the exit, all in the first
    // frame.
    const Case cases[] = {
        // The gate hears first and vanishes before the car heard anything.
        {"object destroyed at once, gate first", true, destroyObjectNow, {}},
        // The car heard the enter first, so it hears the exit too.
        {"object destroyed at once, car first",
         false,
         destroyObjectNow,
         {"trigger.enter Gate", "trigger.exit Gate"}},
        {"collider destroyed at the end of the frame",
         true,
         destroyColliderLater,
         {"trigger.enter Gate", "trigger.exit Gate"}},
        {"collider disabled", true, disableCollider, {"trigger.enter Gate", "trigger.exit Gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* car = nullptr;
        SceneObject* gate = nullptr;
        for (int i = 0; i < 2; ++i) {
            // Colliders are notified in the order they were registered, so building the gate in
            // the first or second round decides who hears first.
            if ((i == 0) == c.gateFirst) {
                gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
            } else {
                car = Box("Car", {0, 0, 0}, {1, 1, 1}, false);
                Kinematic(car);
            }
        }
        auto* gateLog = gate->AddComponent<ContactLog>();
        auto* second = gate->AddComponent<ContactLog>();  // hears after the one that acts
        auto* carLog = car->AddComponent<ContactLog>();
        Ref<ContactLog> secondRef(second);
        Ref<SceneObject> gateRef(gate);
        // Taken before stepping, so the coming frame is the current one plus 1.
        const std::string first = std::to_string(world.Frame() + 1) + " ";
        gateLog->onEnter = [&c](ContactLog& self, Collider&) { c.act(self); };
        world.Step(3);
        Heard expected;
        for (const char* kind : c.car) {
            expected.push_back(first + kind);
        }
        EXPECT_EQ(carLog->heard, expected);
        // When the gate is destroyed at once, its second script goes with it and there is nothing
        // to check. In the other cases that script must still hear the enter, even though the
        // first one has already acted on the collider.
        if (secondRef) {
            EXPECT_EQ(secondRef->heard.front(), first + "trigger.enter Car");
        }
        SceneObject::DestroyImmediate(car);
        SceneObject::DestroyImmediate(gateRef.Get());
    }
}

// Notes every pair it hears of, once per pair.
class PairLog : public Script {
  public:
    // A multiset keeps duplicates, so a pair reported twice to one side shows up as a wrong count.
    // The pointer must be set before any step that can deliver an enter, since Note uses it
    // unchecked.
    static std::multiset<std::pair<std::string, std::string>>* heard;
    void OnTriggerEnter(Collider& other) override { Note(other); }
    void OnCollisionEnter(const Collision& c) override { Note(*c.otherCollider); }
    void Note(Collider& other) {
        const std::string& a = Owner().Name();
        const std::string& b = other.Owner().Name();
        // Ordering the names gives both sides the same key. The order is that of strings, so C10
        // comes before C2, which does no harm as the expected set is ordered the same way.
        heard->insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a));
    }
};
std::multiset<std::pair<std::string, std::string>>* PairLog::heard = nullptr;

TEST_F(ContactTest, EveryTouchingPairIsFoundOnceAmongManyColliders) {
    // The fixed seed repeats the same scene on every run. Another standard library may draw other
    // numbers from the distribution, which is why the expected pairs are computed from the scene
    // and not written down.
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    std::vector<Collider*> colliders;
    for (int i = 0; i < 400; ++i) {
        auto* o = SceneObject::Create("C" + std::to_string(i));
        o->SetPosition({uniform(0, 30), uniform(0, 30), uniform(0, 30)});
        o->SetEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        // Mostly small, a few reaching over many cells of the grid.
        const float size = i % 50 == 0 ? uniform(20, 40) : uniform(0.2f, 3.0f);
        Collider* c = nullptr;
        switch (i % 3) {
            case 0:
                c = o->AddComponent<BoxCollider>();
                static_cast<BoxCollider*>(c)->size = {size, uniform(0.2f, 3), size * 0.5f};
                break;
            case 1:
                c = o->AddComponent<SphereCollider>();
                static_cast<SphereCollider*>(c)->radius = size * 0.5f;
                break;
            default: {
                auto* capsule = o->AddComponent<CapsuleCollider>();
                capsule->radius = size * 0.25f;
                capsule->height = size * 1.5f;
                c = capsule;
            }
        }
        c->isTrigger = i % 5 == 0;
        // Leaves some boxes and capsules without a body, so the scene also holds overlapping pairs
        // that must stay silent.
        if (i % 3 == 1 || i % 7 == 0) {
            Kinematic(o);
        }
        o->AddComponent<PairLog>();
        colliders.push_back(c);
    }
    std::multiset<std::pair<std::string, std::string>> heard;
    PairLog::heard = &heard;
    // A single step is enough: all colliders are new, so each overlap that counts arrives as an
    // enter, and nobody has moved when the positions are checked below.
    world.Step();
    PairLog::heard = nullptr;

    std::multiset<std::pair<std::string, std::string>> expected;
    // Tests all 79,800 pairs of the 400 colliders directly, with no grid to skip any, and applies
    // the same rule that one side needs a body. Only the yes or no of ComputePenetration matters;
    // direction and depth go unused.
    for (size_t i = 0; i < colliders.size(); ++i) {
        for (size_t j = i + 1; j < colliders.size(); ++j) {
            Collider& a = *colliders[i];
            Collider& b = *colliders[j];
            glm::vec3 direction;
            float depth;
            if ((a.AttachedRigidbody() || b.AttachedRigidbody()) &&
                Physics::ComputePenetration(a, b, direction, depth)) {
                auto names = std::minmax(a.Owner().Name(), b.Owner().Name());
                expected.insert({names.first, names.second});  // once from each side
                expected.insert({names.first, names.second});
            }
        }
    }
    // Guards against a scene so sparse that two nearly empty sets would agree.
    EXPECT_GT(expected.size(), 100u) << "the scene should be crowded enough to mean something";
    EXPECT_EQ(heard, expected);
}

TEST_F(ContactTest, DynamicBodiesFallWithGravity) {
    auto* rock = SceneObject::Create("Rock");
    rock->SetPosition({0, 10, 0});
    auto* body = rock->AddComponent<Rigidbody>();
    body->velocity = {1, 0, 0};
    // Updating the speed before the position makes the fall 9.81 * 0.0004 * 1275 = 5.003 m. The
    // exact formula gives 4.905 m and the opposite order 4.807 m, both far outside the tolerance,
    // so the check pins down the order of integration.
    world.Step(50);  // one second of 0.02 s steps
    EXPECT_NEAR(rock->Position().x, 1.0f, 1e-4f);
    // Semi-implicit steps: 10 - 9.81 * (0.02^2) * (1 + ... + 50).
    EXPECT_NEAR(rock->Position().y, 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);
    // The rock is in mid-fall with speed in both x and y. Once kinematic, neither gravity nor that
    // speed may move it, hence the exact comparison.
    body->isKinematic = true;
    glm::vec3 held = rock->Position();
    world.Step(5);
    EXPECT_EQ(rock->Position(), held);
}

}  // namespace
