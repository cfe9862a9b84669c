/*
 * Passes contact with two named boxes on to the terrain object's animator as a trigger. The
 * terrain is looked up by name at each such contact, and without it or its animator nothing
 * happens.
 */
#include "rides/RollerV4Triggers.h"

#include "platform/animation/Animator.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

using namespace platform;

REGISTER_SCRIPT(RollerV4Triggers);

namespace {

void FireOnTerrain(const char* trigger) {
    if (SceneObject* terrain = SceneObject::Find("TerenZoox")) {
        if (auto* animator = terrain->GetComponent<Animator>()) {
            animator->SetTrigger(trigger);
        }
    }
}

}  // namespace

void RollerV4Triggers::OnTriggerEnter(Collider& other) {
    const std::string& name = other.Owner().Name();
    if (name == "OpenRaptorBox") {
        FireOnTerrain("OpenRaptorCave");
    }
    if (name == "OpenTrexBox") {
        FireOnTerrain("OpenTrexCave");
    }
}
