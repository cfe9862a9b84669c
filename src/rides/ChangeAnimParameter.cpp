/*
 * Turns a trigger contact into one call on the animator of `obj`. The animator is looked up at
 * each contact, so a changed `obj` takes effect at the next one.
 */
#include "rides/ChangeAnimParameter.h"

#include "platform/animation/Animator.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(ChangeAnimParameter, field("obj", &ChangeAnimParameter::obj),
                field("animProperty", &ChangeAnimParameter::animProperty),
                field("type", &ChangeAnimParameter::type),
                field("tBoolValue", &ChangeAnimParameter::tBoolValue),
                field("tFloatValue", &ChangeAnimParameter::tFloatValue),
                field("tIntValue", &ChangeAnimParameter::tIntValue));

void ChangeAnimParameter::OnTriggerEnter(Collider& /*other*/) {
    Animator* animator = obj ? obj->GetComponent<Animator>() : nullptr;
    if (!animator) {
        return;
    }
    // Only the value field that matches `type` is read: type 2 with tFloatValue 0.5 calls SetFloat
    // with 0.5, and a trigger reads no value.
    switch (type) {
        case tTrigger:
            animator->SetTrigger(animProperty);
            break;
        case tFloat:
            animator->SetFloat(animProperty, tFloatValue);
            break;
        case tInt:
            animator->SetInt(animProperty, tIntValue);
            break;
        default:
            animator->SetBool(animProperty, tBoolValue);
            break;
    }
}
