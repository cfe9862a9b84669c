/*
 * Plays the sound on a new collision only when silent, so quick repeats don't restart it.
 */
#include "rides/Cloth.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(Cloth, field("cloth", &Cloth::cloth));

void Cloth::OnCollisionEnter(const Collision& /*collision*/) {
    if (cloth && !cloth->IsPlaying()) {
        cloth->Play();
    }
}
