/*
 * Seeks the default clip's state to `delay` once, then disables the script. When the player, clip
 * or state is missing, the seek is skipped without a message.
 */
#include "rides/AnimationDelay.h"

#include "platform/animation/ClipPlayer.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(AnimationDelay, field("delay", &AnimationDelay::delay));

void AnimationDelay::OnStart() {
    if (auto* player = GetComponent<ClipPlayer>()) {
        if (const KeyframeClip* clip = player->DefaultClip()) {
            if (ClipState* state = player->State(clip->Name())) {
                state->SetTime(delay);
            }
        }
    }
    SetEnabled(false);
}
