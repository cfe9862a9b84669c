// The clock's facade over the current engine (Time.h).
#include "platform/core/Time.h"

#include "platform/core/Engine.h"
#include "platform/core/detail/EngineAccess.h"

namespace platform {

// Forwards clock reads and writes to whichever engine is current at the call, narrowing its
// doubles to float except in the Precise pair and the frame count.
float Time::Seconds() {
    return static_cast<float>(SecondsPrecise());
}
double Time::SecondsPrecise() {
    return Engine::Current().GetTime().time;
}
float Time::Delta() {
    const TimeState& t = Engine::Current().GetTime();
    return static_cast<float>(t.inFixedStep ? t.fixedDelta : t.delta);
}
float Time::UnscaledSeconds() {
    return static_cast<float>(UnscaledSecondsPrecise());
}
double Time::UnscaledSecondsPrecise() {
    return Engine::Current().GetTime().unscaledTime;
}
float Time::UnscaledDelta() {
    return static_cast<float>(Engine::Current().GetTime().unscaledDelta);
}
float Time::Scale() {
    return static_cast<float>(Engine::Current().GetTime().scale);
}
void Time::SetScale(float scale) {
    // A negative scale is stored as 0, so -2 stops game time instead of running it backwards.
    detail::EngineAccess::MutableTime(Engine::Current()).scale = scale < 0 ? 0 : scale;
}
float Time::FixedDelta() {
    return static_cast<float>(Engine::Current().GetTime().fixedDelta);
}
void Time::SetFixedDelta(float seconds) {
    // Zero, negative and NaN steps are ignored and the previous step stays.
    if (seconds > 0) {
        detail::EngineAccess::MutableTime(Engine::Current()).fixedDelta = seconds;
    }
}
long Time::FrameCount() {
    return Engine::Current().GetTime().frameCount;
}
float Time::SinceSceneLoad() {
    const TimeState& t = Engine::Current().GetTime();
    // Subtracts in double and narrows last, so a short span late in a long run keeps its digits.
    return static_cast<float>(t.time - t.sceneLoadTime);
}

}  // namespace platform
