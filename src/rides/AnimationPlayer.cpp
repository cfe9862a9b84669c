/*
 * Looks up the clip player on `obj` at start, replacing whatever the scene gave `anim`, and plays
 * it on contact.
 */
#include "rides/AnimationPlayer.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(AnimationPlayer, field("obj", &AnimationPlayer::obj),
                field("anim", &AnimationPlayer::anim));

void AnimationPlayer::OnStart() {
    anim = obj ? obj->GetComponent<ClipPlayer>() : nullptr;
}

void AnimationPlayer::OnTriggerEnter(Collider& /*other*/) {
    if (anim) {
        anim->Play();
    }
}
