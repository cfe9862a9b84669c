/*
 * Filters entering bodies by their object's name and halts the walkers by zeroing their speed.
 */
#include "episodes/TriceratopsController.h"

#include "episodes/detail/Parts.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "paths/WalkForward.h"

using namespace platform;

REGISTER_SCRIPT(TriceratopsController);

void TriceratopsController::OnTriggerEnter(Collider& other) {
    if (other.Owner().Name() != "TriceratopsS") {
        return;
    }
    // Each bull is looked up separately, so a missing one does not keep the other walking.
    for (const char* bull : {"TriceratopsSamiec", "TriceratopsSamiec1"}) {
        if (auto* walk = episodes::detail::PartOf<WalkForward>(SceneObject::Find(bull))) {
            walk->speed = 0.0f;
        }
    }
}
