/*
 * Checks the easing curves as a mapping from progress to eased value, and the lookup that turns
 * text into a curve. One test samples chosen curves at points with known results, another walks
 * the list from AllEases to check the end points and the name round trip, and the last feeds
 * spelling variants to EaseFromName, which answers with an empty optional when nothing matches.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace platform;

namespace {

TEST(EaseTest, CurvesHaveTheirShapeAtSamplePoints) {
    struct Case {
        Ease ease;
        float p;
        float expected;
    };
    // The values follow from the usual formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, InExpo
    // at 0.9 is 2^(10 * 0.9 - 10) = 0.5, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.2928932f},
        // Exponential ease-in: flat start, steep finish.
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InExpo, 0.9f, 0.5f},
        {Ease::OutExpo, 0.1f, 0.5f},
        // Ease-in-out-back dips below the start and overshoots the end.
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InCirc, 0.6f, 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.p), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.p;
    }
}

TEST(EaseTest, EveryCurveStartsAndEndsExactlyAndIsFoundByItsName) {
    for (Ease e : AllEases()) {
        // Compared exactly, not nearly: the plain exponential formula gives 2^-10 at progress 0,
        // so the ends must be pinned for a tween to start and land without a residue.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << EaseName(e) << " clamps its progress";
        EXPECT_EQ(EaseFromName(EaseName(e)), e) << EaseName(e);
    }
    EXPECT_EQ(AllEases().size(), 31u);
}

TEST(EaseTest, NamesAreAcceptedInTheUsualSpellings) {
    struct Case {
        const char* name;
        std::optional<Ease> expected;
    };
    const Case cases[] = {
        {"linear", Ease::Linear},
        {"easeInOutBack", Ease::InOutBack},
        {"ease-in-out-back", Ease::InOutBack},
        {"ease-in-exponential", Ease::InExpo},
        {"easeInExpo", Ease::InExpo},
        {"EASE_OUT_SINE", Ease::OutSine},
        {"easeOutSinusoidal", Ease::OutSine},
        {"ease-in-out-quadratic", Ease::InOutQuad},
        {"easeInQuart", Ease::InQuart},
        {"ease-out-circular", Ease::OutCirc},
        {"easeInElastic", Ease::InElastic},
        {"easeInFoo", std::nullopt},
        {"ease-sideways-back", std::nullopt},
        {"easeIn", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EaseFromName(c.name), c.expected) << c.name;
    }
}

}  // namespace
