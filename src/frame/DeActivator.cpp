/*
 * Turns the referenced object off when a body enters, if one is set.
 */
#include "frame/DeActivator.h"

#include "platform/core/Registry.h"

REGISTER_SCRIPT(DeActivator, field("obj", &DeActivator::obj));

void DeActivator::OnTriggerEnter(platform::Collider&) {
    if (obj) {
        obj->SetActive(false);
    }
}
