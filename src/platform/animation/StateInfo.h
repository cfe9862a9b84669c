#pragma once
// What an animator tells about the state a layer stands in: its name and
// tags, its length in seconds and how far it has played. A value copied out
// of the animator; it does not follow later steps.
#include <string>
#include <string_view>

#include "platform/animation/AnimatorController.h"

namespace platform {

struct StateInfo {
    const AnimatorController::State* state = nullptr;  // null: no controller or no state
    int layer = 0;
    // Seconds of one pass of the state at speed 1.
    float length = 0.0f;
    // Passes played: 0.5 is half way, 2.25 a quarter into the third pass.
    float normalizedTime = 0.0f;
    // The state's own speed times its speed parameter (the animator's speed apart).
    float speed = 1.0f;

    bool HasName(std::string_view name) const { return state && state->name == name; }
    bool HasTag(std::string_view tag) const {
        if (state) {
            for (auto& t : state->tags) {
                if (t == tag) {
                    return true;
                }
            }
        }
        return false;
    }
    // The state's name, "" when there is none.
    std::string_view Name() const { return state ? std::string_view(state->name) : ""; }
};

}  // namespace platform
