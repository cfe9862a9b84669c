/*
 * Holds the screen settings in one ScreenState, which the static getters read and the setters
 * write. Setting the sleep timeout or the frame rate also traces the value, even when it is
 * unchanged; SetSize() stores the size and traces nothing.
 */
#include "platform/render/Screen.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

struct ScreenState {
    int sleepTimeout = Screen::SystemSetting;
    int targetFrameRate = -1;
    int width = 1920;
    int height = 1080;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}
REGISTER_ENGINE_STATICS(State());

}  // namespace

int Screen::SleepTimeout() {
    return State().sleepTimeout;
}

void Screen::SetSleepTimeout(int timeout) {
    State().sleepTimeout = timeout;
    if (Trace::Enabled()) {
        // The special timeouts are traced as words: -1 shows as "never" and -2 as "system", while
        // 30 stays the number 30.
        nlohmann::json value = timeout == NeverSleep      ? nlohmann::json("never")
                               : timeout == SystemSetting ? nlohmann::json("system")
                                                          : nlohmann::json(timeout);
        Trace::Emit("screen.sleep", {{"timeout", std::move(value)}});
    }
}

int Screen::TargetFrameRate() {
    return State().targetFrameRate;
}

void Screen::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
    if (Trace::Enabled()) {
        Trace::Emit("screen.fps", {{"value", fps}});
    }
}

int Screen::Width() {
    return State().width;
}

int Screen::Height() {
    return State().height;
}

void Screen::SetSize(int width, int height) {
    State().width = width;
    State().height = height;
}

}  // namespace platform
