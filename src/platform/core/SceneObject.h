#pragma once
// A node of the scene graph: name, tag, layer, active flag, transform, parent
// and children, and the components attached to it. A scene owns its root
// objects, an object owns its children and components. Destroy() is deferred
// to the end of the frame; Refs to the object then read as empty.
//
// Transforms: positions in metres, rotations as unit quaternions, Euler
// angles in degrees applied as yaw (Y), then pitch (X), then roll (Z). World
// values are cached and recomputed lazily after a local change above them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/detail/ScriptHooks.h"

namespace platform {

class Scene;
class Script;

enum class Space { Self, World };

// Euler angles in degrees (pitch X, yaw Y, roll Z) to a rotation and back.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);

class SceneObject final : public Object {
  public:
    // Makes an object, active, under `parent` or as a root of the active scene.
    // Its components are created as they are added.
    static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Layer index 0 to 31.
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Sets the object's own active flag; components below get enable/disable calls.
    void SetActive(bool active);

    // The path from the scene root, "/Canvas/Main/ParkButton".
    std::string Path() const;
    // The scene that holds this object (the long-lived scene once kept across loads).
    Scene* GetScene() const { return scene_; }

    // --- transform -------------------------------------------------------
    const glm::vec3& LocalPosition() const {
        if (localPositionStale_) {
            RefreshLocalPosition();
        }
        return localPosition_;
    }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const {
        if (localRotationStale_) {
            RefreshLocalRotation();
        }
        return localRotation_;
    }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const { return QuatToEuler(LocalRotation()); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    // World scale, ignoring shear.
    glm::vec3 LossyScale() const;
    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    // Moves by `delta` metres, along own axes (Self) or world axes.
    void Translate(const glm::vec3& delta, Space space = Space::Self);
    // Turns by Euler `degrees`, about own axes (Self) or world axes.
    void Rotate(const glm::vec3& degrees, Space space = Space::Self);
    // Turns so that Forward() points at `target` (world), with `up` as up.
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    // --- hierarchy -------------------------------------------------------
    SceneObject* Parent() const { return parent_; }
    // Moves under `parent` (null: a root of the same scene), keeping the
    // world placement when `keepWorld`.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // Place among the parent's children (a root: among its scene's roots),
    // 0 first; finding walks objects in this order, and lists lay out by it.
    size_t SiblingIndex() const;
    // Moves this object to `index` among its siblings (past the end: the last
    // place). Nothing else about it changes: no enable or disable, no move.
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t i) const { return children_[i].get(); }
    // The descendant at the relative path "A/B/C", or null.
    SceneObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const SceneObject* ancestor) const;

    // --- components ------------------------------------------------------
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->hooks_ = detail::HooksOf<T>();
        Attach(std::move(c));
        return raw;
    }
    // Adds a component of the registered type `typeName`; null if unknown.
    Component* AddComponentByName(std::string_view typeName);
    // The first component of type T (or derived), or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                out.push_back(t);
            }
        }
        return out;
    }
    // The first T on this object or below, depth first; inactive ones only
    // when `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const { return components_[i].get(); }

    // --- life across scenes and destruction -------------------------------
    // Moves this root object to the long-lived scene, which no load replaces.
    void KeepAcrossLoads();
    // Destroys `object` (an object or a component) at the end of the frame.
    static void Destroy(Object* object);
    // Destroys at once; for the engine's scene unloading and for tests.
    static void DestroyImmediate(SceneObject* object);

    // --- finding ---------------------------------------------------------
    // The first active object named exactly `name`, depth first over the active
    // scene, then the other loaded scenes, then the long-lived objects.
    static SceneObject* Find(std::string_view name);
    // Like Find but by tag.
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
    // An object by path "/Root/Child" or, without a leading '/', by bare name
    // (first match depth first, inactive objects included).
    static SceneObject* FindByPath(std::string_view pathOrName);
    // The first component of type T (or derived) in the loaded scenes: the
    // active scene, then the long-lived objects, each depth first (an
    // object's components before its children). Inactive objects only when
    // `includeInactive`. Null when there is none or no engine runs.
    template <class T>
    static T* FindFirstOfType(bool includeInactive = false) {
        static_assert(std::is_base_of_v<Component, T>, "FindFirstOfType needs a Component type");
        Component* found = FindFirstComponent(includeInactive, [](const Component& c) {
            return dynamic_cast<const T*>(&c) != nullptr;
        });
        return dynamic_cast<T*>(found);
    }

    // A copy of `original`'s tree with its components and field values, placed
    // at `position`/`rotation` (world) under `parent` or as a root of the active
    // scene. References inside the copied tree point at the copies.
    static SceneObject* Clone(const SceneObject& original, const glm::vec3& position,
                              const glm::quat& rotation, SceneObject* parent = nullptr);

  private:
    // OnDestroy through the subtree of `o`, parents first.
    static void RunDestroyTree(SceneObject* o);
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class SceneFile;
    friend class ObjectReader;
    friend class SceneBuilder;

    explicit SceneObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void MarkWorldDirty();
    void MarkDescendantsDirty();
    // Brings worldPosition_, worldRotation_ and worldScale_ up to date.
    void UpdateWorldParts() const;
    // Derive a local part from the world part written under a parent.
    void RefreshLocalPosition() const;
    void RefreshLocalRotation() const;
    void UpdateActiveInHierarchy(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) {
                out.push_back(t);
            }
        }
        for (auto& child : children_) {
            child->CollectInChildren<T>(out, includeInactive);
        }
    }
    static Component* FindFirstComponent(bool includeInactive, bool (*match)(const Component&));
    void RemoveComponent(Component* c);
    std::unique_ptr<SceneObject> DetachFromParent();

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a loaded scene and active
    bool kept_ = false;

    // A world position or rotation written under a parent is stored as the
    // world part itself, and the local part is derived from it (against the
    // parent's parts it was written under, kept below) on its first read: a
    // walker under a parent writes and reads back as cheaply as a root one.
    mutable glm::vec3 localPosition_{0.0f};
    mutable glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool localPositionStale_ = false;
    mutable bool localRotationStale_ = false;
    glm::vec3 localScale_{1.0f};
    // The world placement, kept as parts (position, rotation, lossy scale)
    // composed from the parent's parts, and the matrix, built from the
    // parent's matrix only when something reads it. Each is rebuilt on the
    // first read after a change above or at the object; a clean one implies
    // clean ones up the parent chain.
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    // The parent's parts as last composed: while the parts are clean they
    // are the parent's own (a parent's change dirties its children), so a
    // write under a parent never reaches into the parent's memory. They are
    // replaced only after the stale local parts were derived from them.
    mutable glm::vec3 parentPosition_{0.0f};
    mutable glm::quat parentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 parentScale_{1.0f};
    mutable bool partsDirty_ = true;
    mutable glm::mat4 world_{1.0f};
    mutable bool worldDirty_ = true;

    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace platform
