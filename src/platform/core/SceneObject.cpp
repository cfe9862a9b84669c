/*
 * Builds and maintains the tree of scene objects: ownership, active state, transforms, components,
 * destruction, search and cloning. A parent owns its children and a scene owns its roots; parent_
 * and scene_ are plain back pointers that must be updated with every move. Active state flows
 * downwards through UpdateActiveInHierarchy, which runs the component callbacks, so objects are
 * placed in the tree and given a scene before it is called. Transforms are cached twice, as a
 * matrix (worldDirty_) and as separate position, rotation and scale (partsDirty_); writes mark
 * descendants dirty and reads recompute on demand.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/Script.h"
#include "platform/core/Trace.h"
#include "platform/core/detail/CallScheduler.h"
#include "platform/core/detail/EngineAccess.h"
#include "platform/core/detail/RoutineScheduler.h"

namespace platform {

// Applied to a vector, the product turns about z first, then x, then y. QuatToEuler takes apart
// exactly this order, so the two must change together.
glm::quat EulerToQuat(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Inverse of EulerToQuat, with each angle brought into 0 to 360. Angles written by hand may come
// back as another triple for the same rotation.
glm::vec3 QuatToEuler(const glm::quat& q) {
    // For R = Ry * Rx * Rz (glm matrices index [column][row]):
    // R[2][1] = -sin x, R[2][0] = sin y cos x, R[2][2] = cos y cos x,
    // R[0][1] = cos x sin z, R[1][1] = cos x cos z.
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin would give NaN.
    sx = glm::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond this limit x is within about a quarter degree of 90 or -90 and cos x is too small to
    // divide y from z. Both then turn about the same axis, so z is set to 0 and y takes the whole
    // turn: (90, 30, 10) comes back as about (90, 20, 0).
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // asin and atan2 give at most 180 either way, so adding 360 makes the value positive: -30
        // becomes 330, and 30 becomes 390 and wraps to 30. A tiny negative such as -0.0001 would
        // end up as 359.9999, which the next test turns into 0.
        deg[i] = std::fmod(deg[i] + 360.0f, 360.0f);
        if (deg[i] > 359.9995f) {
            deg[i] = 0.0f;
        }
    }
    return deg;
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Children and components go first, while this object is still whole.
    children_.clear();
    components_.clear();
}

// The new object is handed to its owner and given its scene before activation, so callbacks
// already find it in the tree. Without a parent it becomes a root of the active scene. The
// returned pointer does not own the object.
SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
    auto made = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = made.get();
    if (parent) {
        raw->parent_ = parent;
        raw->SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(made));
        raw->UpdateActiveInHierarchy(parent->activeInHierarchy_);
    } else {
        Scene& scene = Engine::Current().ActiveScene();
        raw->SetSceneRecursive(&scene);
        scene.AddRoot(std::move(made));
        raw->UpdateActiveInHierarchy(true);
    }
    return raw;
}

// Changes the object's own switch only. Under an inactive parent the new value is stored, but no
// callback runs until the parent becomes active.
void SceneObject::SetActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    if (Trace::Enabled()) {
        Trace::Emit("object.active", {{"path", Path()}, {"active", active}});
    }
    // A root has no parent to ask, so being in a scene counts as having an active one.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
}

// Recomputes the effective state from the object's own switch, its parent, its scene and a pending
// destroy. Callbacks run only on a real change, components first and then children, so a parent is
// switched before its descendants.
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = activeSelf_ && parentActive && scene_ != nullptr && !destroyPending_;
    if (now == activeInHierarchy_) {
        return;
    }
    // Stored before the callbacks run, so that they read the new state and a nested SetActive
    // compares against it.
    activeInHierarchy_ = now;
    // Indexes, not iterators: callbacks may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (now) {
            c->Activate();
        } else {
            c->Deactivate();
            if (c->isScript_) {
                static_cast<Script*>(c)->StopAllRoutines();
            }
        }
        if (activeInHierarchy_ != now) {
            return;  // a callback flipped this object again; that call finished the job
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        // Passes on the current member rather than the local copy, since a callback may have
        // changed it.
        children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
    }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) {
        c->SetSceneRecursive(scene);
    }
}

std::string SceneObject::Path() const {
    if (!parent_) {
        return "/" + name_;
    }
    return parent_->Path() + "/" + name_;
}

// --- transform ---------------------------------------------------------------

void SceneObject::MarkWorldDirty() {
    // A clean object implies clean ancestors, so an object already dirty in
    // both forms has only dirty descendants: the walk can stop there.
    if (worldDirty_ && partsDirty_) {
        return;
    }
    // Both forms are invalidated together; an object with only its matrix dirty does not stop the
    // walk, because its descendants may still have clean parts.
    worldDirty_ = true;
    partsDirty_ = true;
    for (auto& c : children_) {
        c->MarkWorldDirty();
    }
}

// Leaves the object itself out: the setters that call this have already brought their own parts up
// to date or left them dirty.
void SceneObject::MarkDescendantsDirty() {
    for (auto& c : children_) {
        c->MarkWorldDirty();
    }
}

// Example without rotation: a parent at x = 10 with scale 2 and a local x of 1 give a world x of
// 10 + 2 * 1 = 12. If the parts are dirty, the composition waits for UpdateWorldParts.
void SceneObject::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    localPositionStale_ = false;
    // Its own rotation and scale stay: with clean parts (and so a clean
    // parent) only the position is recomposed, at once.
    if (!partsDirty_) {
        worldPosition_ = parent_
                             ? parentPosition_ + parentRotation_ * (parentScale_ * localPosition_)
                             : localPosition_;
    }
    worldDirty_ = true;
    MarkDescendantsDirty();
}

void SceneObject::SetLocalRotation(const glm::quat& q) {
    // Only a rotation that drifted is normalised: a unit rotation read back
    // and written again must stay bit for bit the same (a shake ends exactly
    // at its rest rotation).
    float n = glm::dot(q, q);
    // n is the squared length, so the tolerance applies to that and not to the length.
    localRotation_ = std::abs(n - 1.0f) < 1e-6f ? q : glm::normalize(q);
    localRotationStale_ = false;
    // Its own position and scale stay: only the rotation is recomposed.
    if (!partsDirty_) {
        worldRotation_ = parent_ ? parentRotation_ * localRotation_ : localRotation_;
    }
    worldDirty_ = true;
    MarkDescendantsDirty();
}

// Unlike the position and rotation setters this recomposes nothing; the parts become dirty too,
// and worldScale_ follows at the next read.
void SceneObject::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
}

const glm::mat4& SceneObject::LocalToWorld() const {
    if (worldDirty_) {
        // Scale is applied first, then rotation, then translation. The position and rotation
        // fields may be stale after a world-space write, so they are not read directly;
        // localScale_ has no stale form.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), LocalPosition()) *
                          glm::mat4_cast(LocalRotation()) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

// Solves the composition for the local position, using the cached parent parts. With the parent at
// x = 10 and scale 2, a world x of 12 gives (12 - 10) / 2 = 1. The conjugate serves as the inverse
// because rotations are kept at unit length.
void SceneObject::RefreshLocalPosition() const {
    // The parent's placement inverted from its parts: no matrix inverse.
    localPosition_ =
        (glm::conjugate(parentRotation_) * (worldPosition_ - parentPosition_)) / parentScale_;
    localPositionStale_ = false;
}

void SceneObject::RefreshLocalRotation() const {
    const glm::quat q = glm::inverse(parentRotation_) * worldRotation_;
    const float n = glm::dot(q, q);
    localRotation_ = std::abs(n - 1.0f) < 1e-6f ? q : glm::normalize(q);
    localRotationStale_ = false;
}

// Cleans the ancestors first by recursion, then composes this object from them. So clean parts
// here imply clean parts all the way up, which is what lets MarkWorldDirty stop early.
void SceneObject::UpdateWorldParts() const {
    if (!partsDirty_) {
        return;
    }
    // Stale local parts first, while the parent's parts they were written
    // under are still at hand.
    if (localPositionStale_) {
        RefreshLocalPosition();
    }
    if (localRotationStale_) {
        RefreshLocalRotation();
    }
    if (parent_) {
        parent_->UpdateWorldParts();
        // Copies of the parent's parts are kept so that later local writes can be composed, and
        // stale local values recovered, without going to the parent again.
        parentPosition_ = parent_->worldPosition_;
        parentRotation_ = parent_->worldRotation_;
        parentScale_ = parent_->worldScale_;
    } else {
        parentPosition_ = glm::vec3(0.0f);
        parentRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        parentScale_ = glm::vec3(1.0f);
    }
    worldRotation_ = parent_ ? parentRotation_ * localRotation_ : localRotation_;
    worldScale_ = parent_ ? parentScale_ * localScale_ : localScale_;
    worldPosition_ = parent_ ? parentPosition_ + parentRotation_ * (parentScale_ * localPosition_)
                             : localPosition_;
    partsDirty_ = false;
}

glm::vec3 SceneObject::Position() const {
    UpdateWorldParts();
    return worldPosition_;
}

// Stores the world position as given and leaves the local one to be derived when needed. The parts
// stay clean, so Position() returns exactly p until this object or an ancestor changes.
void SceneObject::SetPosition(const glm::vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    // Needed before the write: it refreshes the cached parent parts from which the local position
    // is later derived, and a later call on dirty parts would overwrite p.
    UpdateWorldParts();
    worldPosition_ = p;
    localPositionStale_ = true;
    worldDirty_ = true;
    MarkDescendantsDirty();
}

glm::quat SceneObject::Rotation() const {
    UpdateWorldParts();
    return worldRotation_;
}

// Works like SetPosition: the world value is kept, the local one becomes stale, and a root simply
// writes its local rotation.
void SceneObject::SetRotation(const glm::quat& q) {
    if (!parent_) {
        SetLocalRotation(q);
        return;
    }
    UpdateWorldParts();
    // Normalised only when it drifted, as a local rotation is.
    const float n = glm::dot(q, q);
    worldRotation_ = std::abs(n - 1.0f) < 1e-6f ? q : glm::normalize(q);
    localRotationStale_ = true;
    worldDirty_ = true;
    MarkDescendantsDirty();
}

// The product of the scales up the chain, component by component. It cannot express the skew of a
// rotated object under a non-uniform scale; the matrix from LocalToWorld does.
glm::vec3 SceneObject::LossyScale() const {
    UpdateWorldParts();
    return worldScale_;
}

// In Self space the offset is turned by the object's rotation but not scaled, so its length stays
// in world units. Turned 90 degrees about y, a delta of (0, 0, 1) moves the object by (1, 0, 0).
void SceneObject::Translate(const glm::vec3& delta, Space space) {
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void SceneObject::Rotate(const glm::vec3& degrees, Space space) {
    glm::quat r = EulerToQuat(degrees);
    if (space == Space::Self) {
        SetLocalRotation(LocalRotation() * r);
    } else {
        SetRotation(r * Rotation());
    }
}

// Points the object's +z axis at the target: from the origin with y up, a target at (5, 0, 0)
// gives a turn of 90 degrees about y. A target at the object's own position has no direction, so
// the rotation stays.
void SceneObject::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) {
        return;
    }
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

// The w of 1 makes the translation count, so this is for points and not for directions.
glm::vec3 SceneObject::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 SceneObject::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

// --- hierarchy ---------------------------------------------------------------

std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    // Hands ownership to the caller, and dropping the result deletes the object. The scene pointer
    // and active state are left as they were, for the caller to update.
    if (parent_) {
        auto& siblings = parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (it->get() == this) {
                // Moved out before the erase, which would otherwise delete this object.
                auto owned = std::move(*it);
                siblings.erase(it);
                parent_ = nullptr;
                return owned;
            }
        }
        return nullptr;
    }
    return scene_ ? scene_->RemoveRoot(this) : nullptr;
}

// Refuses itself and its own descendants as the new parent, since either would make a cycle. A
// null parent turns the object into a root of the scene it is in.
void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) {
        return;
    }
    // Read before detaching, while the old parent still defines the world placement.
    glm::vec3 pos = Position();
    glm::quat rot = Rotation();
    Scene* scene = parent ? parent->scene_ : scene_;
    auto owned = DetachFromParent();
    if (!owned) {
        return;
    }
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else if (scene) {
        scene->AddRoot(std::move(owned));
    }
    SetSceneRecursive(scene);
    worldDirty_ = false;  // so that MarkWorldDirty walks the whole subtree
    MarkWorldDirty();
    // Position and rotation are restored, scale is not: the local scale is kept, so the world
    // scale follows the new parent. Without keepWorld the local values stay and the object moves
    // along.
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
    }
    // Comes last so that callbacks see the final place. Moving between two active parents changes
    // nothing here and runs no callbacks.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : scene != nullptr);
}

namespace {

// Returns the list's size when the object is not in it.
size_t IndexIn(const std::vector<std::unique_ptr<SceneObject>>& list, const SceneObject* o) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == o) {
            return i;
        }
    }
    return list.size();
}

}  // namespace

size_t SceneObject::SiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
    return list ? IndexIn(*list, this) : 0;
}

void SceneObject::SetSiblingIndex(size_t index) {
    // The list that owns this object: its parent's children or its scene's roots.
    auto* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
    if (!list) {
        return;
    }
    const size_t from = IndexIn(*list, this);
    if (from == list->size()) {
        return;
    }
    // An index past the end means the last place. The rotations shift just the objects between the
    // two places: in A B C D, moving A to 2 gives B C A D, and moving D to 1 gives A D B C.
    const size_t to = std::min(index, list->size() - 1);
    if (from < to) {
        std::rotate(list->begin() + from, list->begin() + from + 1, list->begin() + to + 1);
    } else if (to < from) {
        std::rotate(list->begin() + to, list->begin() + from, list->begin() + from + 1);
    }
}

// Walks down one level per part, so "Arm/Hand" looks for Hand among the direct children of Arm.
// Inactive children count, the first child with a matching name is taken without trying its
// namesakes, and an empty path returns this object.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : at->children_) {
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

// An object is not its own descendant.
bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

// --- components --------------------------------------------------------------

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // On an inactive object the component waits for UpdateActiveInHierarchy to activate it.
    if (activeInHierarchy_) {
        raw->Activate();
    }
}

// Returns null, with the error logged, when the type cannot be created. The type info is set
// before Attach because that may already run callbacks; Clone uses it later to copy the fields.
Component* SceneObject::AddComponentByName(std::string_view typeName) {
    std::string unknown;
    const TypeInfo* info = Registry::FindToCreate(typeName, TypeKind::Component, unknown);
    if (!info) {
        Log::Error(unknown);
        return nullptr;
    }
    auto made = info->Create<Component>();
    made->typeInfo_ = info;
    Component* raw = made.get();
    Attach(std::move(made));
    return raw;
}

// c must be a component of this object. It is disabled and its routines stopped before its destroy
// step runs, and the erase then frees it, so the pointer is dead afterwards.
void SceneObject::RemoveComponent(Component* c) {
    c->Deactivate();
    if (c->isScript_) {
        static_cast<Script*>(c)->StopAllRoutines();
    }
    c->RunDestroy();
    std::erase_if(components_, [c](auto& p) { return p.get() == c; });
}

// --- scenes and destruction ------------------------------------------------------

void SceneObject::KeepAcrossLoads() {
    // Works on the root of the tree, so calling it on a child keeps the whole tree. Only the owner
    // and scene change; the active state is not recomputed, so the move itself runs no activation
    // callbacks.
    Engine& engine = Engine::Current();
    SceneObject* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    if (root->scene_ == &engine.LongLivedScene()) {
        return;
    }
    auto owned = root->DetachFromParent();
    if (!owned) {
        return;
    }
    root->kept_ = true;
    root->SetSceneRecursive(&engine.LongLivedScene());
    engine.LongLivedScene().AddRoot(std::move(owned));
}

// Only queues the object; null and objects already pending are ignored, so repeated calls are
// harmless.
void SceneObject::Destroy(Object* object) {
    if (!object || object->IsDestroyPending()) {
        return;
    }
    detail::EngineAccess::QueueDestroy(Engine::Current(), object);
}

// Depth first, parents first, the last child first; by recursion (scene
// trees are shallow), so destroying allocates nothing.
void SceneObject::RunDestroyTree(SceneObject* o) {
    o->destroyPending_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
        o->components_[i]->Deactivate();
        o->components_[i]->RunDestroy();
    }
    for (size_t i = o->children_.size(); i-- > 0;) {
        // A callback may have removed children since the loop began, so the index is checked
        // again.
        if (i < o->children_.size()) {
            RunDestroyTree(o->children_[i].get());
        }
    }
}

void SceneObject::DestroyImmediate(SceneObject* object) {
    if (!object) {
        return;
    }
    // Disable the whole tree first, then destroy: OnDestroy may still look
    // at its partners in the same tree.
    object->destroyPending_ = true;
    // The pending flag set above also keeps the object inactive if a callback calls
    // SetActive(true) meanwhile.
    object->UpdateActiveInHierarchy(false);
    // OnDestroy for the whole subtree, parents first.
    RunDestroyTree(object);
    auto owned = object->DetachFromParent();
    // Frees the object with its components and children; pointers into the tree are dead from here
    // on.
    owned.reset();
}

// --- finding -------------------------------------------------------------------

namespace {

template <class Pred>
SceneObject* FindDepthFirst(SceneObject* o, bool includeInactive, const Pred& pred) {
    // Everything below an inactive object is inactive too, so the whole branch can be skipped.
    if (!includeInactive && !o->ActiveInHierarchy()) {
        return nullptr;
    }
    if (pred(*o)) {
        return o;
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        if (SceneObject* f = FindDepthFirst(o->Child(i), includeInactive, pred)) {
            return f;
        }
    }
    return nullptr;
}

// Searches scene by scene and root by root, and the first match ends it. Without a current engine
// the result is null.
template <class Pred>
SceneObject* FindInLoaded(bool includeInactive, const Pred& pred) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return nullptr;
    }
    for (Scene* scene : engine->LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            if (SceneObject* f = FindDepthFirst(scene->Root(i), includeInactive, pred)) {
                return f;
            }
        }
    }
    return nullptr;
}

// Same walk as FindDepthFirst without inactive objects, but it goes on after a match, so parents
// come before their children in the result.
void CollectWithTag(SceneObject* o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o->ActiveInHierarchy()) {
        return;
    }
    if (o->CompareTag(tag)) {
        out.push_back(o);
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        CollectWithTag(o->Child(i), tag, out);
    }
}

}  // namespace

// Compares the whole text with single names; a path with slashes is a matter for FindByPath.
SceneObject* SceneObject::Find(std::string_view name) {
    return FindInLoaded(false, [name](const SceneObject& o) { return o.Name() == name; });
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    return FindInLoaded(false, [tag](const SceneObject& o) { return o.CompareTag(tag); });
}

std::vector<SceneObject*> SceneObject::FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    if (Engine* engine = Engine::TryCurrent()) {
        for (Scene* scene : engine->LoadedScenes()) {
            for (size_t i = 0; i < scene->RootCount(); ++i) {
                CollectWithTag(scene->Root(i), tag, out);
            }
        }
    }
    return out;
}

// The predicate notes the component it matched and returns true to stop the search; the object
// that FindInLoaded returns is not needed. Components already destroyed but still in the list are
// passed over.
Component* SceneObject::FindFirstComponent(bool includeInactive, bool (*match)(const Component&)) {
    Component* hit = nullptr;
    FindInLoaded(includeInactive, [&](const SceneObject& o) {
        for (auto& c : o.components_) {
            if (!c->destroyed_ && match(*c)) {
                hit = c.get();
                return true;
            }
        }
        return false;
    });
    return hit;
}

// With a leading slash the path starts at a root; without one the text is a plain name searched
// for anywhere. Both ways find inactive objects, unlike Find.
SceneObject* SceneObject::FindByPath(std::string_view path) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return nullptr;
    }
    if (path.empty()) {
        return nullptr;
    }
    if (path.front() != '/') {
        return FindInLoaded(true, [path](const SceneObject& o) { return o.Name() == path; });
    }
    path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Scene* scene : engine->LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            SceneObject* root = scene->Root(i);
            if (root->Name() != rootName) {
                continue;
            }
            // Roots may share a name, so a root that lacks the rest of the path does not end the
            // search: "/Level/Door" tries each root named Level until one has a Door.
            if (SceneObject* f = rest.empty() ? root : root->FindChild(rest)) {
                return f;
            }
        }
    }
    return nullptr;
}

// --- cloning -------------------------------------------------------------------

namespace {

// Translates references while fields are copied: an original inside the cloned tree gives its
// copy, and anything else, null included, comes back unchanged.
class TreeCloneMap final : public CloneMap {
  public:
    std::unordered_map<const Object*, Object*> map;
    Object* Map(Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
};

}  // namespace

// Copies in two passes because a field may refer to an object or component that is copied later;
// the map must be complete before references are translated. Position and rotation are world
// values for the root of the copy.
SceneObject* SceneObject::Clone(const SceneObject& original, const glm::vec3& position,
                                const glm::quat& rotation, SceneObject* parent) {
    TreeCloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // Pass 1: the tree and its components, all still outside any scene.
    std::function<std::unique_ptr<SceneObject>(const SceneObject&)> copyTree =
        [&](const SceneObject& src) {
            auto dst = std::unique_ptr<SceneObject>(new SceneObject(src.name_));
            dst->tag_ = src.tag_;
            dst->layer_ = src.layer_;
            dst->activeSelf_ = src.activeSelf_;
            // Read through the accessors because the source's local fields may be stale after a
            // world-space write.
            dst->localPosition_ = src.LocalPosition();
            dst->localRotation_ = src.LocalRotation();
            dst->localScale_ = src.localScale_;
            map.map[&src] = dst.get();
            for (auto& c : src.components_) {
                if (c->destroyed_) {
                    continue;
                }
                // A component without recorded type info is looked up by its dynamic type. If that
                // fails it is left out of the copy with a warning, and references to it keep
                // pointing at the original.
                const TypeInfo* info = c->typeInfo_ ? c->typeInfo_ : Registry::Find(typeid(*c));
                if (!info || !info->create) {
                    Log::Warning("cannot clone a component of unregistered type on " + src.Path());
                    continue;
                }
                auto made = info->Create<Component>();
                made->typeInfo_ = info;
                made->owner_ = dst.get();
                // Written straight to the field, so no callback runs on a half-built copy.
                made->enabled_ = c->enabled_;
                map.map[c.get()] = made.get();
                pairs.emplace_back(c.get(), made.get());
                dst->components_.push_back(std::move(made));
            }
            for (auto& child : src.children_) {
                auto copy = copyTree(*child);
                copy->parent_ = dst.get();
                dst->children_.push_back(std::move(copy));
            }
            return dst;
        };
    auto root = copyTree(original);

    // Pass 2: field values, with references into the tree pointing at copies.
    for (auto& [src, dst] : pairs) {
        for (const FieldInfo* f : dst->typeInfo_->AllFields()) {
            f->copy(*src, *dst, map);
        }
    }

    SceneObject* raw = root.get();
    Scene* scene = parent ? parent->scene_ : &Engine::Current().ActiveScene();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(root));
    } else {
        scene->AddRoot(std::move(root));
    }
    raw->SetSceneRecursive(scene);
    // Set once the parent is linked, since the world values are converted relative to it.
    // Descendants keep their local offsets and so follow the root.
    raw->SetPosition(position);
    raw->SetRotation(rotation);
    // Last, so that callbacks run with fields, scene and placement complete. A copy of an object
    // switched off stays inactive because activeSelf_ was copied.
    raw->UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    return raw;
}

}  // namespace platform
