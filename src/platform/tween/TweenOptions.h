#pragma once
// How a tween runs: written as designated initialisers at the call,
//   Tween::MoveTo(obj, target, {.duration = 2, .delay = 1, .easing = Ease::InOutBack});
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/tween/Ease.h"

namespace platform {

enum class LoopType {
    None,      // runs once
    Loop,      // starts again from the start each time
    PingPong,  // runs to the end, then back to the start, and so on
};

// Every member has an initialiser, so a call may leave out any of them.
struct TweenOptions {
    float duration = 1.0f;  // seconds of scaled game time per run
    float delay = 0.0f;     // seconds of scaled game time before it begins
    Ease easing = Ease::Linear;
    LoopType loop = LoopType::None;
    // With Loop or PingPong: how many runs in all (a ping-pong's way back
    // counts as one), -1 for ever.
    int loops = -1;
    // A name to stop it by (Tween::Stop(name)); may be empty.
    std::string name{};
    // Handlers reached by name on the scripts of `handlerTarget` (the tweened
    // object when null): a registered routine is started, a registered method
    // taking no argument is called. onStart runs when the tween begins (after
    // the delay), onComplete when it ends by itself.
    std::string onStart{};
    std::string onComplete{};
    SceneObject* handlerTarget = nullptr;
    // Move and rotate-to work on the local (parent-relative) values instead of
    // the world ones.
    bool isLocal = false;
    // The axes a rotate-by turns about: the object's own (Self) or the world's.
    Space space = Space::Self;
};

}  // namespace platform

DP_ENUM_NAMES(platform::LoopType, None, Loop, PingPong)
