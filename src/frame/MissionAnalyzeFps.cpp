/*
 * Samples the frame rate in an endless routine and draws the results as three text lines. OnCreate
 * makes the routine and OnStart hands it over to run; from then on the loop writes fps, fpsAvg and
 * fpsLowest, which OnDebugOverlay only reads.
 */
#include "frame/MissionAnalyzeFps.h"

#include "frame/FloatText.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/render/DebugOverlay.h"

using namespace platform;

REGISTER_SCRIPT(MissionAnalyzeFps, field("fps", &MissionAnalyzeFps::fps),
                field("fpsAvg", &MissionAnalyzeFps::fpsAvg),
                field("fpsLowest", &MissionAnalyzeFps::fpsLowest),
                field("allowFpsCounter", &MissionAnalyzeFps::allowFpsCounter),
                routine("Sampling", &MissionAnalyzeFps::Sampling));

namespace {

// A scene's first seconds load and warm up; their slow frames say nothing
// about how the scene runs.
constexpr float kSettleSeconds = 8.0f;
constexpr int kFontSize = 28;
constexpr float kLineHeight = 34.0f;

}  // namespace

void MissionAnalyzeFps::OnCreate() {
    sampling_ = Sampling();
    // Later assigns and appends reuse these buffers as long as a line fits in 32 characters.
    for (std::string* line : {&fpsLine_, &avgLine_, &lowLine_}) {
        line->reserve(32);
    }
}

void MissionAnalyzeFps::OnStart() {
    if (sampling_) {
        StartRoutine(std::move(sampling_));
    }
}

Routine MissionAnalyzeFps::Sampling() {
    fps = 0.0f;
    fpsAvg = 0.0f;
    // Sampling only lowers this value, so a scene that stays above 60 keeps showing 60.
    fpsLowest = 60.0f;
    co_await Wait(1.0);
    for (;;) {
        // Paused or slowed frames are not the game's frame rate.
        if (Time::Scale() != 1.0f) {
            co_await Wait(2.0);
            continue;
        }
        const double seconds = Time::UnscaledSecondsPrecise();
        // Guards the division; 600 frames in 10 s give 600 / 10 = 60.
        if (seconds > 0.0) {
            fpsAvg = static_cast<float>(static_cast<double>(Time::FrameCount()) / seconds);
        }
        co_await Wait(0.1);
        const float frame = Time::UnscaledDelta();
        // A frame of 0.02 s gives 1 / 0.02 = 50; a frame of zero length keeps the previous rate.
        if (frame > 0.0f) {
            fps = 1.0f / frame;
        }
        // Samples from the settling time still update fps and fpsAvg, but not the minimum.
        if (fps < fpsLowest && Time::SinceSceneLoad() > kSettleSeconds) {
            fpsLowest = fps;
        }
    }
}

void MissionAnalyzeFps::OnDebugOverlay() {
    if (!allowFpsCounter) {
        return;
    }
    const LabelStyle style{Color{1.0f, 1.0f, 1.0f, 1.0f}, kFontSize};
    struct Line {
        std::string* text;
        const char* caption;
        float value;
    };
    const Line lines[] = {{&fpsLine_, "fps:", fps},
                          {&avgLine_, "avg fps:", fpsAvg},
                          {&lowLine_, "low fps:", fpsLowest}};
    // The three lines land at y = 0, 34 and 68.
    float y = 0.0f;
    for (const Line& line : lines) {
        line.text->assign(line.caption);
        FloatText::AppendShortest(*line.text, line.value);
        DebugOverlay::Label(ScreenRect{0.0f, y, 400.0f, kLineHeight}, *line.text, style);
        y += kLineHeight;
    }
}
