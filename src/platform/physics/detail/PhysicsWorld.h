#pragma once
// The physics step and the registry of colliders and bodies of one engine.
// Internal to the physics module; scripts use Physics.h and the components.
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"
#include "platform/physics/detail/Geometry.h"

namespace platform {
class Rigidbody;
class Script;
class SceneObject;
}  // namespace platform

namespace platform::detail {

class PhysicsWorld final : public EngineSystem {
  public:
    // The world of the running engine, made on first use.
    static PhysicsWorld& Get();
    // The world if one was made.
    static PhysicsWorld* Find();

    // Moves non-kinematic bodies, then finds and delivers this step's contacts.
    void FixedStep(double dt) override;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    // Delivers at once the queued exits of a collider that is being destroyed.
    void Release(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // The shape of `collider` where its object is now.
    static Shape ShapeOf(const Collider& collider);
    // Whether `collider`'s object is on a layer of `layerMask` (-1: all).
    static bool OnLayer(const Collider& collider, int layerMask);
    // The object of the body `collider` moves with, or null when static.
    SceneObject* BodyObjectOf(const Collider& collider) const;

    // Queries bring the placement of each collider they look at up to date.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit& hit, int layerMask);
    void OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                       int layerMask);

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;

    size_t ColliderCount() const { return entries_.size(); }
    size_t ContactCount() const { return contacts_.size(); }

  private:
    enum class Phase : uint8_t { Enter, Stay, Exit };

    struct Entry {
        Collider* collider = nullptr;
        SceneObject* owner = nullptr;
        // The placement is worked out again only when the object's matrix or
        // the collider's local shape changed since it was last worked out.
        glm::mat4 matrix{1.0f};
        ColliderShape local;
        bool shapeValid = false;
        Shape shape;
        glm::vec3 previousCenter{0.0f};
        glm::vec3 velocity{0.0f};
        bool placed = false;  // previousCenter holds a real placement
        bool trigger = false;
        // The body, looked up again when the ancestors or the bodies change.
        SceneObject* body = nullptr;
        uint64_t ancestry = 0;
        uint32_t bodiesVersion = 0;
        // Grid cells the bounds cover this step; a large entry is in none.
        glm::ivec3 cellLo{0};
        glm::ivec3 cellHi{0};
        bool large = false;
    };
    // One grid cell an entry's bounds cover.
    struct CellRef {
        int32_t x, y, z;
        uint32_t entry;
    };
    // Two colliders that touch; `a` has the lower registration number.
    struct Pair {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        bool entered;  // its enter has been (or is being) delivered
        glm::vec3 point;
        glm::vec3 relativeVelocity;  // a's velocity minus b's
    };
    struct Event {
        Phase phase;
        bool trigger;
        uint64_t key;
        Ref<Collider> a;
        Ref<Collider> b;
        uint32_t serialA;
        uint32_t serialB;
        glm::vec3 point;
        glm::vec3 relativeVelocity;
        bool done = false;  // queued exit already delivered
    };

    const Shape& Placed(Entry& entry);
    void Integrate(double dt);
    void UpdateEntries(double dt);
    void FillGrid();
    void FindPairs();
    void TryPair(const Entry& ea, const Entry& eb);
    void MakeEvents();
    void Deliver(const Event& event);
    void DeliverSide(Collider& self, Collider& other, const Event& event, Phase phase,
                     bool selfIsA);
    void FlushExits();
    Event ExitOf(const Pair& pair) const;
    void AddBodyObject(SceneObject* object);
    void RemoveBodyObject(SceneObject* object);
    void EmitTrace(const Event& event, Phase phase, Collider& a, Collider& b) const;

    std::vector<Entry> entries_;
    std::vector<Rigidbody*> bodies_;
    // Objects that carry a body, sorted by address, with how many bodies each.
    std::vector<std::pair<SceneObject*, int>> bodyObjects_;
    uint32_t bodiesVersion_ = 1;
    // The broad phase: a uniform grid of the bodies' colliders hashed into
    // buckets, rebuilt each step (refs_ grouped by bucket, bucketStart_ the
    // start of each group), and the colliders too large for it, which are
    // tried against all.
    float cellSize_ = 1.0f;
    std::vector<uint32_t> bucketStart_;
    std::vector<uint32_t> bucketFill_;
    std::vector<CellRef> refs_;
    std::vector<uint32_t> large_;
    std::vector<Pair> contacts_;  // touching now, sorted by key
    std::vector<Pair> found_;     // this step's pairs, before they become contacts_
    std::vector<Event> events_;
    std::vector<Event> exitQueue_;
    // Scripts of the side being delivered, one list per nesting level (a
    // collider destroyed inside a notification has its exits delivered
    // inside that notification).
    std::deque<std::vector<Ref<Script>>> targets_;
    size_t targetDepth_ = 0;
    int delivering_ = 0;
    // The enter being delivered by the step, and which side it has reached.
    uint64_t enterKey_ = 0;
    int enterSide_ = 0;
    uint32_t nextSerial_ = 1;
};

}  // namespace platform::detail
