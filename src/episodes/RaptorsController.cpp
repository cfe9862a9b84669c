/*
 * Drives four scene objects, found by name at start, from two routines launched together by one
 * matching trigger entry. Neither routine waits for the other, so their delays alone set the order
 * of events. Parts are looked up at the moment of use, and one that isn't found skips just its own
 * step.
 */
#include "episodes/RaptorsController.h"

#include "episodes/detail/Parts.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "paths/WalkForward.h"

using namespace platform;
using episodes::detail::PartOf;

REGISTER_SCRIPT(RaptorsController, field("Raptor1", &RaptorsController::Raptor1),
                field("Raptor2", &RaptorsController::Raptor2),
                field("Raptor3", &RaptorsController::Raptor3),
                field("Tree", &RaptorsController::Tree),
                routine("TreeFall", &RaptorsController::TreeFall),
                routine("RaptorJump", &RaptorsController::RaptorJump));

namespace {

void SetWalk(const Ref<SceneObject>& raptor, float speed, float rotationSpeed) {
    if (auto* walk = PartOf<WalkForward>(raptor)) {
        walk->speed = speed;
        walk->RotationSpeed = rotationSpeed;
    }
}

}  // namespace

void RaptorsController::OnStart() {
    // These lookups replace whatever the scene data put in the four fields.
    Raptor1 = SceneObject::Find("Raptor1");
    Raptor2 = SceneObject::Find("Raptor2");
    Raptor3 = SceneObject::Find("Raptor3");
    Tree = SceneObject::Find("bananatree1Animated");
}

void RaptorsController::OnTriggerEnter(Collider& other) {
    if (other.Owner().Name() != "TreeTrigger") {
        return;
    }
    // Sets the speed alone, unlike SetWalk, so the turn rate stays as it was until TreeFall writes
    // it.
    if (auto* walk = PartOf<WalkForward>(Raptor3)) {
        walk->speed = 4.0f;
    }
    StartRoutine(TreeFall());
    StartRoutine(RaptorJump());
}

Routine RaptorsController::TreeFall() {
    co_await Wait(4.0);
    if (auto* anim = PartOf<Animator>(Tree)) {
        anim->SetTrigger("Down");
    }
    SetWalk(Raptor3, 4.0f, 4.0f);
    SetWalk(Raptor1, 2.0f, 0.3f);
    SetWalk(Raptor2, 2.0f, 0.3f);
}

Routine RaptorsController::RaptorJump() {
    // Counted from the same entry as TreeFall's wait, so the jump comes 4.0 - 1.4 = 2.6 s before
    // the tree falls.
    co_await Wait(1.4);
    if (auto* anim = PartOf<Animator>(Raptor3)) {
        anim->SetTrigger("Jump");
    }
    if (auto* source = PartOf<AudioSource>(Raptor3)) {
        source->Play();
    }
}
