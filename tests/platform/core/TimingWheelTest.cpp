#include "platform/core/detail/TimingWheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

using platform::detail::TimingWheel;

namespace {

struct Item {
    double ready;
    double due;
    uint64_t sequence;
};

bool Earlier(const Item& a, const Item& b) {
    return std::tie(a.due, a.sequence) < std::tie(b.due, b.sequence);
}

// The wheel against a plain list: every step takes exactly the entries whose
// ready time the clock reached, in (due, sequence) order, whatever the clock's
// steps (frames of 60 or 1,000 fps, jumps past the wheel's span, a clock at
// rest) and wherever the entries lie (passed, in the current slot, beyond
// the span).
TEST(TimingWheelTest, TakesWhatAPlainListWouldInItsOrder) {
    struct Case {
        const char* name;
        double minStep, maxStep;
        double maxAhead;  // how far ahead of the clock entries fall due
    };
    for (const Case c :
         {Case{"60 fps, near waits", 1.0 / 60, 1.0 / 60, 0.5},
          Case{"60 fps, waits beyond the span", 1.0 / 60, 1.0 / 60, 30.0},
          Case{"1,000 fps", 0.001, 0.001, 2.0}, Case{"uneven frames", 0.0, 0.3, 12.0},
          Case{"jumps past the span", 5.0, 40.0, 60.0}}) {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> step(c.minStep, c.maxStep);
        std::uniform_real_distribution<double> ahead(-0.2, c.maxAhead);
        TimingWheel<Item> wheel;
        std::vector<Item> pending, taken;
        double now = 0.0;
        uint64_t sequence = 0;
        for (int frame = 0; frame < 600; ++frame) {
            for (int k = 0; k < 8; ++k) {
                double due = now + ahead(random);
                if (k == 0) {
                    due = now + 0.1;  // equal periods: many fall due together
                }
                const Item item{due - 1e-9, due, ++sequence};
                wheel.Insert(item);
                pending.push_back(item);
            }
            now += step(random);
            taken.clear();
            wheel.TakeDue(now, taken);
            std::vector<Item> expected;
            std::erase_if(pending, [&](const Item& i) {
                if (i.ready <= now) {
                    expected.push_back(i);
                    return true;
                }
                return false;
            });
            std::sort(expected.begin(), expected.end(), Earlier);
            ASSERT_EQ(taken.size(), expected.size()) << c.name << ", frame " << frame;
            for (size_t i = 0; i < taken.size(); ++i) {
                ASSERT_EQ(taken[i].sequence, expected[i].sequence) << c.name << ", frame " << frame;
            }
            ASSERT_EQ(wheel.Size(), pending.size()) << c.name;
        }
    }
}

TEST(TimingWheelTest, ATimeThatIsNotANumberNeverFallsDueNorHoldsBackOthers) {
    TimingWheel<Item> wheel;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    wheel.Insert({nan, nan, 1});
    wheel.Insert({inf, inf, 2});
    wheel.Insert({20.0, 20.0, 3});  // beyond the span, behind the two above in no order
    wheel.Insert({-inf, -inf, 4});  // long passed: due at once
    std::vector<Item> taken;
    wheel.TakeDue(0.0, taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].sequence, 4u);
    taken.clear();
    wheel.TakeDue(1e9, taken);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].sequence, 3u);
    EXPECT_EQ(wheel.Size(), 2u);
    int seen = 0;
    wheel.ForEach([&](Item&) { ++seen; });
    EXPECT_EQ(seen, 2);
}

}  // namespace
