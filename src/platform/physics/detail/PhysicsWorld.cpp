// The physics step. What it guarantees:
// - contacts come from where the objects are at the step: every collider's
//   placement is read from its transform on each step, so objects moved by
//   scripts, clips or tweens are seen where they stand;
// - a pair reports only when at least one side has a body, never two
//   colliders of the same body or object; one trigger makes it a trigger pair;
// - the order of notifications is stable from run to run: exits first, then
//   enters and stays, each by the registration numbers of the two colliders;
// - scripts may disable or destroy colliders, scripts or objects from inside
//   any notification: deliveries work from snapshots holding Refs, checked
//   before every call, and the exits that such a change causes are queued and
//   delivered right after the event being delivered, so each side always sees
//   an enter before its exit;
// - a step allocates nothing once its vectors have grown to the scene.
//
// The stages live in files of their own: the registry and the step here, the
// broad phase (PhysicsWorldBroadPhase.cpp), the pairs (PhysicsWorldPairs.cpp),
// the contact events and their delivery (PhysicsWorldContacts.cpp) and the
// queries (PhysicsWorldQueries.cpp).
#include "platform/physics/detail/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().System<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindSystem<PhysicsWorld>() : nullptr;
}

Shape PhysicsWorld::ShapeOf(const Collider& collider) {
    return PlaceShape(collider.LocalShape(), collider.Owner().LocalToWorld());
}

// --- registry ------------------------------------------------------------------

void PhysicsWorld::Add(Collider& c) {
    if (c.worldIndex_ >= 0) {
        return;
    }
    c.worldIndex_ = static_cast<int>(entries_.size());
    c.serial_ = nextSerial_++;
    if (nextSerial_ == 0) {
        nextSerial_ = 1;
    }
    Entry entry;
    entry.collider = &c;
    entry.owner = &c.Owner();
    entries_.push_back(entry);
    if (c.ActsAsBody()) {
        AddBodyObject(&c.Owner());
    }
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.worldIndex_ < 0) {
        return;
    }
    auto slot = static_cast<size_t>(c.worldIndex_);
    if (slot + 1 != entries_.size()) {
        entries_[slot] = entries_.back();
        entries_[slot].collider->worldIndex_ = static_cast<int>(slot);
    }
    entries_.pop_back();
    c.worldIndex_ = -1;
    c.serial_ = 0;
    if (c.ActsAsBody()) {
        RemoveBodyObject(&c.Owner());
    }
    // Its contacts end now; the other sides hear of it while it still exists.
    size_t kept = 0;
    for (size_t k = 0; k < contacts_.size(); ++k) {
        const Pair& p = contacts_[k];
        if (p.a == &c || p.b == &c) {
            if (p.entered) {
                exitQueue_.push_back(ExitOf(p));
            }
            continue;
        }
        contacts_[kept++] = p;
    }
    contacts_.resize(kept);
    if (delivering_ == 0 && !exitQueue_.empty()) {
        ++delivering_;
        FlushExits();
        --delivering_;
    }
}

void PhysicsWorld::Release(Collider& c) {
    for (size_t k = 0; k < exitQueue_.size(); ++k) {
        if (exitQueue_[k].done || (exitQueue_[k].a.Get() != &c && exitQueue_[k].b.Get() != &c)) {
            continue;
        }
        exitQueue_[k].done = true;
        Event exit = exitQueue_[k];
        Deliver(exit);
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.worldIndex_ >= 0) {
        return;
    }
    body.worldIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
    AddBodyObject(&body.Owner());
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.worldIndex_ < 0) {
        return;
    }
    auto slot = static_cast<size_t>(body.worldIndex_);
    if (slot + 1 != bodies_.size()) {
        bodies_[slot] = bodies_.back();
        bodies_[slot]->worldIndex_ = static_cast<int>(slot);
    }
    bodies_.pop_back();
    body.worldIndex_ = -1;
    RemoveBodyObject(&body.Owner());
}

void PhysicsWorld::AddBodyObject(SceneObject* object) {
    auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), object,
                               [](const auto& item, SceneObject* o) { return item.first < o; });
    if (it != bodyObjects_.end() && it->first == object) {
        ++it->second;
    } else {
        bodyObjects_.insert(it, {object, 1});
        ++bodiesVersion_;
    }
}

void PhysicsWorld::RemoveBodyObject(SceneObject* object) {
    auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), object,
                               [](const auto& item, SceneObject* o) { return item.first < o; });
    if (it != bodyObjects_.end() && it->first == object && --it->second == 0) {
        bodyObjects_.erase(it);
        ++bodiesVersion_;
    }
}

SceneObject* PhysicsWorld::BodyObjectOf(const Collider& collider) const {
    if (bodyObjects_.empty()) {
        return nullptr;
    }
    for (SceneObject* o = &collider.Owner(); o; o = o->Parent()) {
        auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), o,
                                   [](const auto& item, SceneObject* x) { return item.first < x; });
        if (it != bodyObjects_.end() && it->first == o) {
            return o;
        }
    }
    return nullptr;
}

// --- the step --------------------------------------------------------------------

void PhysicsWorld::FixedStep(double dt) {
    if (entries_.empty() && contacts_.empty() && bodies_.empty()) {
        return;
    }
    Integrate(dt);
    UpdateEntries(dt);
    FillGrid();
    FindPairs();
    MakeEvents();
    ++delivering_;
    for (size_t k = 0; k < events_.size(); ++k) {
        Deliver(events_[k]);
        FlushExits();
    }
    --delivering_;
}

void PhysicsWorld::Integrate(double dt) {
    const float step = static_cast<float>(dt);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody& body = *bodies_[i];
        if (body.isKinematic) {
            continue;
        }
        if (body.useGravity) {
            body.velocity += gravity * step;
        }
        if (body.velocity != glm::vec3(0.0f)) {
            SceneObject& o = body.Owner();
            o.SetPosition(o.Position() + body.velocity * step);
        }
    }
}

const Shape& PhysicsWorld::Placed(Entry& e) {
    const glm::mat4& matrix = e.owner->LocalToWorld();
    ColliderShape local = e.collider->LocalShape();
    if (!e.shapeValid || matrix != e.matrix || !(local == e.local)) {
        e.matrix = matrix;
        e.local = local;
        e.shape = PlaceShape(local, matrix);
        e.shapeValid = true;
    }
    return e.shape;
}

}  // namespace platform::detail
