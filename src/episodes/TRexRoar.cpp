/*
 * Each entry fires the sound and the animation independently, so an unset head or animator drops
 * only its own half.
 */
#include "episodes/TRexRoar.h"

#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(TRexRoar, field("head", &TRexRoar::head), field("anim", &TRexRoar::anim));

void TRexRoar::OnTriggerEnter(Collider&) {
    if (head) {
        head->PlayOnce(head->clip);
    }
    if (anim) {
        anim->SetTrigger("Roar");
    }
}
