/*
 * Turns the running time of one clip into the moment to pose. The time is kept unwrapped and is
 * folded into the clip in LocalTime, so a change of wrap mode loses no passes. Setting the time or
 * switching the state on marks a jump for the next step, and both setters cancel a pending end.
 */
#include "platform/animation/ClipState.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Engine.h"

namespace platform {

ClipState::ClipState(std::shared_ptr<const KeyframeClip> clip)
    : clip_(std::move(clip)), wrap_(clip_ ? clip_->Wrap() : WrapMode::Once) {
    assert(clip_ && "a clip state needs a clip");
}

void ClipState::SetTime(float seconds) {
    time_ = seconds;
    jumped_ = true;
    ending_ = false;
}

float ClipState::NormalizedTime() const {
    return static_cast<float>(time_ / Length());
}

void ClipState::SetNormalizedTime(float normalized) {
    SetTime(static_cast<float>(static_cast<double>(normalized) * Length()));
}

void ClipState::SetEnabled(bool enabled) {
    // Enabling a state that already plays is no new start, so its start frame stays.
    if (enabled && !enabled_) {
        jumped_ = true;
        Engine* engine = Engine::TryCurrent();
        startFrame_ = engine ? engine->GetTime().frameCount : -1;
    }
    enabled_ = enabled;
    ending_ = false;
}

float ClipState::LocalTime() const {
    const double len = Length();
    switch (wrap_) {
        case WrapMode::Loop:
            // floor, unlike fmod, keeps negative times in range: -0.5 s of a 2 s clip gives 1.5.
            return static_cast<float>(time_ - std::floor(time_ / len) * len);
        case WrapMode::PingPong: {
            // Odd passes run backwards: with a length of 2 s, time 2.5 is cycle 1, in 0.5, and
            // shows 1.5.
            const double cycle = std::floor(time_ / len);
            const double in = time_ - cycle * len;
            return static_cast<float>(std::fmod(cycle, 2.0) == 0.0 ? in : len - in);
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return static_cast<float>(std::clamp(time_, 0.0, len));
}

}  // namespace platform
