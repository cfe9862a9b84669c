/*
 * Checks that a component's methods and routines can be reached by their registered names, through
 * ResolveNamedCall, ForEachNamedCall and a script's own StartRoutine and CallMethod. The
 * registered functions append a line to the shared gHeard when they run, so a test can read off
 * who ran and with which argument. The fixture clears that list and builds one object with three
 * components before each test. Its world is a member, so it already exists when SetUp creates the
 * object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestWorld.h"
#include "platform/core/NamedCall.h"
#include "platform/core/Registry.h"
#include "platform/core/Script.h"

using namespace platform;

namespace {

std::vector<std::string> gHeard;

class Taker : public Script {
  public:
    void Open() { gHeard.push_back("Taker.Open"); }
    void Set(int v) { gHeard.push_back("Taker.Set " + std::to_string(v)); }
    Routine Take(int v) {
        gHeard.push_back("Taker.Take " + std::to_string(v));
        co_return;
    }
};
REGISTER_SCRIPT(Taker, method("Open", &Taker::Open), method("Set", &Taker::Set),
                routine("Take", &Taker::Take));

// Declares no names of its own. Open, Set and Take reach it through base<Taker>(), which also lets
// a query for the type "Taker" match it.
class SpecialTaker : public Taker {};
REGISTER_SCRIPT(SpecialTaker, base<Taker>());

class Other : public Script {
  public:
    void Open() { gHeard.push_back("Other.Open"); }
    Routine Open2() {
        gHeard.push_back("Other.Open2");
        co_return;
    }
};
REGISTER_SCRIPT(Other, method("Open", &Other::Open), routine("Open2", &Other::Open2));

// A component that is not a script, with a method reached by name.
class Plain : public Component {
  public:
    void Open() { gHeard.push_back("Plain.Open"); }
};
REGISTER_COMPONENT(Plain, method("Open", &Plain::Open));

class NamedCallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard.clear();
        object = SceneObject::Create("Panel");
        // The order of adding decides which match comes first: an unfiltered "Open" finds Plain,
        // and one limited to scripts passes over Plain and finds SpecialTaker.
        object->AddComponent<Plain>();
        object->AddComponent<SpecialTaker>();
        object->AddComponent<Other>();
    }
    testutil::TestWorld world;
    SceneObject* object = nullptr;
};

TEST_F(NamedCallTest, OneResolverForEveryCaller) {
    struct Case {
        NamedCallQuery query;
        std::string heard;  // what calling the first match with 3 does, or
        std::string error;  // what is wrong
    };
    // The query holds the name, the kinds allowed, an optional type name and a flag that limits
    // the search to scripts. The error text follows the same filters: "no component" becomes "no
    // script" when the flag is set or only routines are wanted.
    const Case cases[] = {
        {{"Open", NamedKinds::Method}, "Plain.Open", ""},
        {{"Open", NamedKinds::Method, {}, true}, "Taker.Open", ""},
        {{"Open", NamedKinds::Method, "Other"}, "Other.Open", ""},
        {{"Open", NamedKinds::Method, "Taker"}, "Taker.Open", ""},  // a derived type counts
        {{"Take", NamedKinds::Routine}, "Taker.Take 3", ""},
        {{"Open2", NamedKinds::MethodOrRoutine}, "Other.Open2", ""},
        {{"Close", NamedKinds::Method}, "", "no component of /Panel has a method \"Close\""},
        {{"Open", NamedKinds::Routine}, "", "no script of /Panel has a routine \"Open\""},
        {{"Open", NamedKinds::Method, "Plain", true},
         "",
         "no script Plain of /Panel has a method \"Open\""},
        {{"Nope", NamedKinds::MethodOrRoutine, {}, true},
         "",
         "no script of /Panel has a method or routine \"Nope\""},
    };
    for (const Case& c : cases) {
        gHeard.clear();
        BoundCall call;
        std::string error;
        const bool found = ResolveNamedCall(*object, c.query, call, error);
        EXPECT_EQ(found, c.error.empty()) << c.query.name;
        EXPECT_EQ(error, c.error) << c.query.name;
        if (found) {
            // The argument 3 goes to Open as well, which takes none, and the call must still
            // report Done; Take shows that the value arrives.
            EXPECT_EQ(call.Invoke(MethodArg(3), error), CallOutcome::Done) << error;
            EXPECT_EQ(gHeard, std::vector<std::string>{c.heard}) << c.query.name;
        }
    }
}

TEST_F(NamedCallTest, ComponentsBeingDestroyedAreSkippedByEveryone) {
    SceneObject::Destroy(object->GetComponent<Plain>());
    std::vector<std::string> found;
    std::string error;
    ForEachNamedCall(
        *object, {"Open", NamedKinds::Method},
        [&](const BoundCall& call) { found.emplace_back(call.Target()->TypeName()); }, error);
    // The name reported is the component's actual type, SpecialTaker, although Open is registered
    // on Taker.
    EXPECT_EQ(found, (std::vector<std::string>{"SpecialTaker", "Other"}));
}

TEST_F(NamedCallTest, RoutineArgumentsAreConvertedAndCheckedLikeMethods) {
    auto* taker = object->GetComponent<SpecialTaker>();
    // A routine runs up to its first wait inside StartRoutine, so the result can be checked
    // without stepping the world.
    taker->StartRoutine("Take", MethodArg(7));
    EXPECT_EQ(gHeard, std::vector<std::string>{"Taker.Take 7"});
    gHeard.clear();
    EXPECT_FALSE(taker->StartRoutine("Take", MethodArg("seven")));
    EXPECT_FALSE(taker->CallMethod("Set", MethodArg("seven")));
    EXPECT_TRUE(gHeard.empty()) << "nothing runs with a wrong argument";
    EXPECT_TRUE(world.log.Contains("routine \"Take\" of /Panel expects an integer, got string"));
    EXPECT_TRUE(world.log.Contains("method \"Set\" of /Panel expects an integer, got string"));
}

}  // namespace
