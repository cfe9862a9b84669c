/*
 * Checks that a pass over the scripts' OnDebugOverlay replaces the labels the overlay shows, and
 * that the pass is skipped when nothing shows them. A script turns its lines into labels, a step
 * runs the pass, and the test then reads back Shown() and the overlay.text events in the trace.
 * The second test builds an engine of its own for each case and counts the passes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/TestWorld.h"
#include "common/TraceCapture.h"
#include "platform/core/Script.h"
#include "platform/render/DebugOverlay.h"

using namespace platform;

namespace {

// Draws the lines it is given, every pass.
class OverlayWriter : public Script {
  public:
    std::vector<std::string> lines;
    void OnDebugOverlay() override {
        float y = 0.0f;
        for (const auto& l : lines) {
            // Rows are 40 high and start at y = 0, so the second label lies at y = 40 and the
            // third at y = 80.
            DebugOverlay::Label({0.0f, y, 400.0f, 40.0f}, l, {Color{}, 28});
            y += 40.0f;
        }
    }
};

std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& l : DebugOverlay::Shown()) {
        out.push_back(l.text);
    }
    return out;
}

TEST(DebugOverlayTest, EachPassReplacesTheLinesAndTheTraceShowsOnlyChanges) {
    testutil::TestWorld world;
    auto* writer = SceneObject::Create("Probe")->AddComponent<OverlayWriter>();
    writer->lines = {"fps: 60", "avg fps: 60"};
    world.Step(3);
    EXPECT_EQ(Texts(), writer->lines);
    ASSERT_EQ(DebugOverlay::Shown().size(), 2u);
    EXPECT_EQ(DebugOverlay::Shown()[1].rect, (ScreenRect{0.0f, 40.0f, 400.0f, 40.0f}));
    EXPECT_EQ(DebugOverlay::Shown()[1].style.fontSize, 28);
    ASSERT_EQ(world.trace.Named("overlay.text").size(), 1u) << "three equal passes, one event";

    writer->lines = {"fps: 30", "avg fps: 45", "low fps: 30"};
    world.Step();
    EXPECT_EQ(Texts(), writer->lines);
    writer->SetEnabled(false);
    world.Step(2);
    EXPECT_TRUE(DebugOverlay::Shown().empty()) << "a pass without labels clears the overlay";

    // Six steps leave three events: the first three steps share one, the changed lines give the
    // second, and the two steps after disabling share an empty one.
    auto events = world.trace.Named("overlay.text");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].fields["lines"], (nlohmann::json{"fps: 60", "avg fps: 60"}));
    EXPECT_EQ(events[1].fields["lines"], (nlohmann::json{"fps: 30", "avg fps: 45", "low fps: 30"}));
    EXPECT_EQ(events[2].fields["lines"], nlohmann::json::array());
}

// A window that draws the overlay, as far as the engine can tell.
struct OverlayViewer : EngineSystem {
    bool ShowsOverlay() const override { return true; }
};

class PassCounter : public Script {
  public:
    int passes = 0;
    void OnDebugOverlay() override { ++passes; }
};

TEST(DebugOverlayTest, ThePassRunsOnlyWhileSomethingShowsTheOverlay) {
    struct Case {
        const char* what;
        bool trace;
        bool viewer;
        int passes;
    };
    const Case cases[] = {
        {"nothing shows it", false, false, 0},
        {"the trace listens", true, false, 3},
        {"a window draws it", false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::TempDir data;
        // Declared before the engine, so a capture begins before the engine is built and ends
        // after it is destroyed. TestWorld would not do here: it brings a trace along, which alone
        // makes the pass run.
        std::optional<TraceCapture> trace;
        if (c.trace) {
            trace.emplace();
        }
        EngineOptions options;
        options.dataDirectory = data.Path();
        Engine engine(std::move(options));
        if (c.viewer) {
            engine.System<OverlayViewer>();
        }
        auto* counter = SceneObject::Create("Probe")->AddComponent<PassCounter>();
        engine.RunFrames(3);
        EXPECT_EQ(counter->passes, c.passes);
    }
}

}  // namespace
