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
#include "platform/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Script.h"
#include "platform/core/Trace.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {
namespace {

bool OnLayers(const Collider& c, int layerMask) {
    if (layerMask == -1) {
        return true;
    }
    int layer = c.Owner().Layer();
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(layerMask) >> layer) & 1u) != 0;
}

// Whether the ray origin + t * dir, 0 <= t <= reach, meets the box; `inverse`
// holds 1 / dir per axis (infinite for a zero component).
bool RayMeetsBounds(const Aabb& box, const glm::vec3& origin, const glm::vec3& inverse,
                    float reach) {
    float enter = 0.0f;
    float leave = reach;
    for (int i = 0; i < 3; ++i) {
        float t1 = (box.min[i] - origin[i]) * inverse[i];
        float t2 = (box.max[i] - origin[i]) * inverse[i];
        if (std::isnan(t1) || std::isnan(t2)) {
            continue;  // along a face plane: let the exact test decide
        }
        enter = std::max(enter, std::min(t1, t2));
        leave = std::min(leave, std::max(t1, t2));
    }
    return enter <= leave;
}

constexpr float kMinCellSize = 0.05f;
constexpr float kMaxCellSize = 64.0f;
constexpr long kMostCells = 64;  // a collider covering more is tried against all

// The cell holding `p`; far-away or broken (not a number) placements land
// in the outermost cells instead of overflowing.
inline int CellIndex(float v) {
    if (!(v > -1e9f)) {
        return -1000000000;
    }
    if (!(v < 1e9f)) {
        return 1000000000;
    }
    int i = static_cast<int>(v);  // floor without a library call
    return static_cast<float>(i) > v ? i - 1 : i;
}

inline glm::ivec3 CellOf(const glm::vec3& p, float inverseSize) {
    return {CellIndex(p.x * inverseSize), CellIndex(p.y * inverseSize),
            CellIndex(p.z * inverseSize)};
}

uint32_t CellHash(int x, int y, int z) {
    return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
           static_cast<uint32_t>(z) * 83492791u;
}

uint64_t PairKey(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(low) << 32) | high;
}

}  // namespace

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

void PhysicsWorld::UpdateEntries(double dt) {
    const float inverse = dt > 0.0 ? static_cast<float>(1.0 / dt) : 0.0f;
    float sumExtent = 0.0f;
    for (Entry& e : entries_) {
        const Shape& shape = Placed(e);
        e.velocity = e.placed ? (shape.center - e.previousCenter) * inverse : glm::vec3(0.0f);
        e.previousCenter = shape.center;
        e.placed = true;
        e.trigger = e.collider->isTrigger;
        uint64_t ancestry = 0;
        for (SceneObject* o = e.owner->Parent(); o; o = o->Parent()) {
            ancestry = ancestry * 0x9E3779B97F4A7C15ull + reinterpret_cast<uintptr_t>(o);
        }
        if (ancestry != e.ancestry || e.bodiesVersion != bodiesVersion_) {
            e.body = BodyObjectOf(*e.collider);
            e.ancestry = ancestry;
            e.bodiesVersion = bodiesVersion_;
        }
        const glm::vec3 extent = shape.bounds.max - shape.bounds.min;
        sumExtent += std::min(std::max(extent.x, std::max(extent.y, extent.z)), kMaxCellSize);
    }
    // Cells about twice the usual collider: most cover one to eight cells.
    if (!entries_.empty()) {
        cellSize_ = std::clamp(2.0f * sumExtent / static_cast<float>(entries_.size()), kMinCellSize,
                               kMaxCellSize);
    }
}

void PhysicsWorld::FillGrid() {
    // Only bodies go into the grid: a pair reports only when it has one, so
    // static colliders just look up the cells they cover (FindPairs).
    const size_t n = entries_.size();
    const float inverse = 1.0f / cellSize_;
    large_.clear();
    size_t bodies = 0;
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        e.cellLo = CellOf(e.shape.bounds.min, inverse);
        e.cellHi = CellOf(e.shape.bounds.max, inverse);
        long cells = 1;
        for (int a = 0; a < 3; ++a) {
            cells *= std::min(static_cast<long>(e.cellHi[a]) - e.cellLo[a] + 1, kMostCells + 1);
        }
        e.large = cells > kMostCells;
        if (e.large) {
            large_.push_back(static_cast<uint32_t>(i));
        } else if (e.body) {
            ++bodies;
        }
    }
    size_t buckets = 64;
    while (buckets < 4 * bodies) {
        buckets *= 2;
    }
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    bucketFill_.assign(buckets, 0);
    auto forBodyCells = [&](auto&& visit) {
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries_[i];
            if (e.large || !e.body) {
                continue;
            }
            for (int x = e.cellLo.x; x <= e.cellHi.x; ++x) {
                for (int y = e.cellLo.y; y <= e.cellHi.y; ++y) {
                    for (int z = e.cellLo.z; z <= e.cellHi.z; ++z) {
                        visit(i, x, y, z, CellHash(x, y, z) & mask);
                    }
                }
            }
        }
    };
    // Count per bucket, then place: refs_ ends up grouped by bucket.
    size_t total = 0;
    forBodyCells([&](size_t, int, int, int, uint32_t b) {
        ++bucketStart_[b + 1];
        ++total;
    });
    for (size_t b = 0; b < buckets; ++b) {
        bucketStart_[b + 1] += bucketStart_[b];
    }
    refs_.resize(total);
    forBodyCells([&](size_t i, int x, int y, int z, uint32_t b) {
        refs_[bucketStart_[b] + bucketFill_[b]++] = CellRef{x, y, z, static_cast<uint32_t>(i)};
    });
}

void PhysicsWorld::TryPair(const Entry& ea, const Entry& eb) {
    if (ea.body == eb.body) {
        return;  // two static colliders, or two parts of one body
    }
    if (ea.owner == eb.owner) {
        return;
    }
    const bool first = ea.collider->serial_ < eb.collider->serial_;
    const Entry& a = first ? ea : eb;
    const Entry& b = first ? eb : ea;
    const bool trigger = a.trigger || b.trigger;
    Contact contact;
    if (!Intersect(a.shape, b.shape, trigger ? nullptr : &contact)) {
        return;
    }
    found_.push_back(Pair{PairKey(a.collider->serial_, b.collider->serial_), a.collider, b.collider,
                          trigger, false, contact.point, a.velocity - b.velocity});
}

void PhysicsWorld::FindPairs() {
    found_.clear();
    const float inverse = 1.0f / cellSize_;
    const size_t buckets = bucketStart_.size() - 1;
    const uint32_t mask = static_cast<uint32_t>(buckets - 1);
    // A pair sharing several cells is tried in one of them only: the cell of
    // the low corner of where their bounds meet.
    auto meetsHere = [inverse](const Entry& a, const Entry& b, const CellRef& cell) {
        if (!a.shape.bounds.Overlaps(b.shape.bounds)) {
            return false;
        }
        glm::ivec3 home = CellOf(glm::max(a.shape.bounds.min, b.shape.bounds.min), inverse);
        return home.x == cell.x && home.y == cell.y && home.z == cell.z;
    };
    // Bodies against bodies: the refs of one bucket.
    for (size_t bucket = 0; bucket < buckets; ++bucket) {
        const uint32_t end = bucketStart_[bucket + 1];
        for (uint32_t i = bucketStart_[bucket]; i < end; ++i) {
            const CellRef& ri = refs_[i];
            for (uint32_t j = i + 1; j < end; ++j) {
                const CellRef& rj = refs_[j];
                if (ri.x != rj.x || ri.y != rj.y || ri.z != rj.z) {
                    continue;  // another cell that hashed to the same bucket
                }
                if (meetsHere(entries_[ri.entry], entries_[rj.entry], ri)) {
                    TryPair(entries_[ri.entry], entries_[rj.entry]);
                }
            }
        }
    }
    // Static colliders against the bodies in the cells they cover.
    if (!refs_.empty()) {
        for (const Entry& e : entries_) {
            if (e.large || e.body) {
                continue;
            }
            for (int x = e.cellLo.x; x <= e.cellHi.x; ++x) {
                for (int y = e.cellLo.y; y <= e.cellHi.y; ++y) {
                    for (int z = e.cellLo.z; z <= e.cellHi.z; ++z) {
                        const uint32_t b = CellHash(x, y, z) & mask;
                        for (uint32_t r = bucketStart_[b]; r < bucketStart_[b + 1]; ++r) {
                            const CellRef& ref = refs_[r];
                            if (ref.x == x && ref.y == y && ref.z == z &&
                                meetsHere(e, entries_[ref.entry], ref)) {
                                TryPair(e, entries_[ref.entry]);
                            }
                        }
                    }
                }
            }
        }
    }
    // Colliders too large for the grid against every other one; two large
    // ones meet once, from the first of them.
    for (uint32_t index : large_) {
        const Entry& big = entries_[index];
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (i == index || (entries_[i].large && i < index)) {
                continue;
            }
            if (big.shape.bounds.Overlaps(entries_[i].shape.bounds)) {
                TryPair(big, entries_[i]);
            }
        }
    }
    std::sort(found_.begin(), found_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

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

// --- queries ----------------------------------------------------------------------

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, int layerMask) {
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) {
        return false;
    }
    const glm::vec3 dir = direction / length;
    const glm::vec3 inverse(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
    bool found = false;
    float best = maxDistance;
    for (Entry& e : entries_) {
        const Collider& c = *e.collider;
        if (!OnLayers(c, layerMask) || (c.isTrigger && !queriesHitTriggers)) {
            continue;
        }
        const Shape& shape = Placed(e);
        if (!RayMeetsBounds(shape.bounds, origin, inverse, best)) {
            continue;
        }
        float distance = 0.0f;
        glm::vec3 normal(0.0f);
        if (RayCast(shape, origin, dir, best, distance, normal) && (!found || distance < best)) {
            found = true;
            best = distance;
            hit.collider = e.collider;
            hit.distance = distance;
            hit.point = origin + dir * distance;
            hit.normal = normal;
        }
    }
    return found;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                 int layerMask) {
    out.clear();
    const Shape ball = SphereShape(center, radius);
    for (Entry& e : entries_) {
        const Collider& c = *e.collider;
        if (!OnLayers(c, layerMask) || (c.isTrigger && !queriesHitTriggers)) {
            continue;
        }
        if (Intersect(ball, Placed(e), nullptr)) {
            out.push_back(e.collider);
        }
    }
}

bool PhysicsWorld::OnLayer(const Collider& collider, int layerMask) {
    return OnLayers(collider, layerMask);
}

}  // namespace platform::detail
