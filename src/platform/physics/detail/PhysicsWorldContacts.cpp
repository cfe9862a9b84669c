// The contact events of a step (exits first, then enters and stays) and their
// delivery to scripts, which may change the world from inside any of them
// (see the guarantees in PhysicsWorld.cpp).
#include "platform/physics/detail/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Script.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {

PhysicsWorld::Event PhysicsWorld::ExitOf(const Pair& p) const {
    return Event{Phase::Exit, p.trigger, p.key,   Ref<Collider>(p.a), Ref<Collider>(p.b),
                 0,           0,         p.point, p.relativeVelocity};
}

void PhysicsWorld::MakeEvents() {
    events_.clear();
    const std::vector<Pair>& before = contacts_;
    std::vector<Pair>& now = found_;
    // Exits first (merge of the two sorted lists), then enters and stays.
    size_t i = 0;
    size_t j = 0;
    while (i < before.size()) {
        if (j == now.size() || before[i].key < now[j].key) {
            if (before[i].entered) {
                events_.push_back(ExitOf(before[i]));
            }
            ++i;
        } else if (now[j].key < before[i].key) {
            ++j;
        } else {
            if (before[i].trigger != now[j].trigger) {
                // isTrigger changed while touching: one kind of contact ends
                // and the other begins.
                if (before[i].entered) {
                    events_.push_back(ExitOf(before[i]));
                }
            } else {
                now[j].entered = before[i].entered;
            }
            ++i;
            ++j;
        }
    }
    for (const Pair& p : now) {
        events_.push_back(Event{p.entered ? Phase::Stay : Phase::Enter, p.trigger, p.key,
                                Ref<Collider>(p.a), Ref<Collider>(p.b), p.a->serial_, p.b->serial_,
                                p.point, p.relativeVelocity});
    }
    contacts_.swap(found_);
    // The two lists take turns; each keeps the room the larger needed, so a
    // step with no more contacts than any before allocates nothing, on
    // whichever turn it falls.
    if (found_.capacity() < contacts_.capacity()) {
        found_.reserve(contacts_.capacity());
    }
}

// --- delivery ----------------------------------------------------------------------

void PhysicsWorld::FlushExits() {
    for (size_t k = 0; k < exitQueue_.size(); ++k) {
        if (exitQueue_[k].done) {
            continue;
        }
        exitQueue_[k].done = true;
        Event exit = exitQueue_[k];  // a copy: delivering may queue more
        Deliver(exit);
    }
    exitQueue_.clear();
}

void PhysicsWorld::Deliver(const Event& event) {
    Collider* a = event.a.Get();
    Collider* b = event.b.Get();
    if (!a || !b) {
        return;  // one side was destroyed outright: nobody to pass to the other
    }
    Phase phase = event.phase;
    if (phase != Phase::Exit) {
        if (a->serial_ != event.serialA || b->serial_ != event.serialB) {
            return;  // disabled since the step found the contact
        }
        auto it = std::lower_bound(contacts_.begin(), contacts_.end(), event.key,
                                   [](const Pair& p, uint64_t key) { return p.key < key; });
        if (it == contacts_.end() || it->key != event.key) {
            return;
        }
        if (!it->entered) {
            phase = Phase::Enter;
            it->entered = true;
        }
    }
    if (phase != Phase::Stay && platform::Trace::Enabled()) {
        EmitTrace(event, phase, *a, *b);
    }
    // An exit of the pair whose enter is under way reaches the second side
    // only if that side has had the enter.
    const bool toSecond = phase != Phase::Exit || event.key != enterKey_ || enterSide_ > 0;
    const bool tracking = phase == Phase::Enter;
    if (tracking) {
        enterKey_ = event.key;
        enterSide_ = 0;
    }
    DeliverSide(*a, *b, event, phase, true);
    a = event.a.Get();
    b = event.b.Get();
    if (a && b && toSecond) {
        if (tracking) {
            enterSide_ = 1;
        }
        DeliverSide(*b, *a, event, phase, false);
    }
    if (tracking) {
        enterKey_ = 0;
    }
}

void PhysicsWorld::DeliverSide(Collider& self, Collider& other, const Event& event, Phase phase,
                               bool selfIsA) {
    if (targets_.size() <= targetDepth_) {
        targets_.emplace_back();
    }
    std::vector<Ref<Script>>& targets = targets_[targetDepth_];
    targets.clear();
    auto collect = [&targets](SceneObject& o) {
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            if (auto* s = dynamic_cast<Script*>(o.ComponentAt(i))) {
                targets.emplace_back(s);
            }
        }
    };
    collect(self.Owner());
    SceneObject* body = BodyObjectOf(self);
    if (body && body != &self.Owner()) {
        collect(*body);
    }
    Ref<Collider> selfRef(&self);
    Ref<Collider> otherRef(&other);
    ++targetDepth_;
    struct Leave {
        size_t& depth;
        ~Leave() { --depth; }
    } leave{targetDepth_};
    for (size_t i = 0; i < targets.size(); ++i) {
        Script* script = targets[i].Get();
        if (!script || !script->IsActiveAndEnabled()) {
            continue;
        }
        Collider* me = selfRef.Get();
        Collider* them = otherRef.Get();
        if (!me || !them) {
            return;
        }
        if (event.trigger) {
            switch (phase) {
                case Phase::Enter:
                    script->OnTriggerEnter(*them);
                    break;
                case Phase::Stay:
                    script->OnTriggerStay(*them);
                    break;
                case Phase::Exit:
                    script->OnTriggerExit(*them);
                    break;
            }
            continue;
        }
        Collision record;
        record.collider = me;
        record.otherCollider = them;
        record.object = &them->Owner();
        record.point = event.point;
        record.relativeVelocity = selfIsA ? event.relativeVelocity : -event.relativeVelocity;
        switch (phase) {
            case Phase::Enter:
                script->OnCollisionEnter(record);
                break;
            case Phase::Stay:
                script->OnCollisionStay(record);
                break;
            case Phase::Exit:
                script->OnCollisionExit(record);
                break;
        }
    }
}

void PhysicsWorld::EmitTrace(const Event& event, Phase phase, Collider& a, Collider& b) const {
    const char* word = phase == Phase::Enter ? "enter" : "exit";
    if (event.trigger) {
        Collider& volume = a.isTrigger ? a : b;
        Collider& visitor = &volume == &a ? b : a;
        platform::Trace::Emit(
            "physics.trigger",
            {{"path", volume.Owner().Path()}, {"other", visitor.Owner().Path()}, {"phase", word}});
    } else {
        platform::Trace::Emit(
            "physics.collision",
            {{"path", a.Owner().Path()}, {"other", b.Owner().Path()}, {"phase", word}});
    }
}

}  // namespace platform::detail
