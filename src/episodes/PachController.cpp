/*
 * Finds the knocker once at start, then plays its sound each time the matching body enters the
 * trigger volume.
 */
#include "episodes/PachController.h"

#include "episodes/detail/Parts.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

using namespace platform;

REGISTER_SCRIPT(PachController, field("Pach", &PachController::Pach));

void PachController::OnStart() {
    Pach = SceneObject::Find("PachyKnock");
}

void PachController::OnTriggerEnter(Collider& other) {
    // Matched by exact object name; other bodies are ignored.
    if (other.Owner().Name() != "KnockTrigger") {
        return;
    }
    if (auto* source = episodes::detail::PartOf<AudioSource>(Pach)) {
        source->Play();
    }
}
