/*
 * Turns the current engine's live mesh renderers, canvases, gaze reticles, cameras and sun into
 * one frame's DrawList. A listener on Component::OnLiveChanged keeps the first three listed as
 * components come and go, and Fill reads their state at drawing time. Each renderer has a Record
 * caching its mesh, material and texture handles, so the backend is asked again only after a
 * change. Fill subscribes on its first call with an engine, and starts over with new lists when
 * the engine context differs from the one it subscribed in.
 */
#include "platform/gfx/SceneDrawLists.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/detail/EngineContext.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/vr_runtime/GazeReticle.h"

namespace platform::gfx {

namespace {

glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

constexpr glm::vec4 kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

// A stable sort of a few elements that allocates nothing (std::stable_sort
// takes a buffer every call).
template <class T, class Less>
void InsertionSort(std::vector<T>& items, Less less) {
    for (size_t i = 1; i < items.size(); ++i) {
        // Only a strictly smaller element moves forward, which is what keeps equals in place:
        // sorting orders 2, 0, 2 become 0, 2, 2 with the first 2 still ahead of the second.
        for (size_t j = i; j > 0 && less(items[j], items[j - 1]); --j) {
            std::swap(items[j], items[j - 1]);
        }
    }
}

// A live mesh renderer and what was last read from it.
struct Record {
    const MeshRenderer* renderer = nullptr;  // null: a free slot
    std::uint64_t sequence = 0;
    bool fresh = true;  // nothing read yet
    std::string meshName;
    std::shared_ptr<const Mesh> mesh;  // held, so that its handle stays valid
    DrawResources::MeshInfo meshInfo;
    std::shared_ptr<const Material> material;  // held, so that its address is not reused
    std::uint32_t materialChanges = 0;
    std::shared_ptr<Texture> texture;  // held for the same reason
    std::uint32_t textureHandle = 0;
    bool textureMissing = false;
    glm::vec4 tint{1.0f};
    glm::vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};
    bool materialUnlit = false;
    // The zero matrix and mesh 0 mark a record not emitted yet: Fill skips handle 0, so the first
    // item emitted differs from lastMesh and reports moved.
    glm::mat4 lastModel{0.0f};  // as last emitted
    std::uint32_t lastMesh = 0;
    BatchKey key;  // as last emitted
};

struct CanvasEntry {
    const Canvas* canvas = nullptr;
    std::uint64_t sequence = 0;
    bool nested = false;  // lies in another live canvas, which draws it
};

struct ReticleEntry {
    const GazeReticle* reticle = nullptr;
    std::uint64_t sequence = 0;
};

}  // namespace

// The bookkeeping sits behind a shared_ptr so that the event listener can hold it weakly and
// notice when it is gone. Renderers are referred to by slot index, because `slots` may reallocate
// as it grows.
struct SceneDrawLists::Lists {
    bool subscribed = false;
    // The engine context the listener was subscribed in; the token means something only there.
    std::uint32_t context = 0;
    int token = 0;

    std::vector<Record> slots;
    std::vector<std::uint32_t> freeSlots;
    std::unordered_map<const MeshRenderer*, std::uint32_t> slotOf;
    // May name freed slots, or one slot twice, while orderDirty is set; Fill rebuilds it before
    // reading.
    std::vector<std::uint32_t> order;  // live slots, by batch key once sorted
    bool orderDirty = false;
    std::vector<CanvasEntry> canvases;  // in sequence
    bool canvasesDirty = false;
    std::vector<ReticleEntry> reticles;  // in sequence
    std::uint64_t nextSequence = 1;

    void Changed(Component& component, bool live);
    void Add(const MeshRenderer& renderer);
    void Remove(const MeshRenderer& renderer);
    void CatchUp(const SceneObject& object);
    void Reset();
    void Refresh(Record& r, DrawResources& resources);
    void SortOrder();
    void MarkNested();
};

void SceneDrawLists::Lists::Add(const MeshRenderer& renderer) {
    // A renderer can be announced more than once, by CatchUp and by the event; the first listing
    // and its sequence stand.
    if (slotOf.count(&renderer)) {
        return;
    }
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    Record& r = slots[slot];
    // A reused slot starts as a fresh record, so Refresh reads everything anew and nothing of the
    // former renderer carries over.
    r = Record{};
    r.renderer = &renderer;
    r.sequence = nextSequence++;
    slotOf.emplace(&renderer, slot);
    order.push_back(slot);
}

void SceneDrawLists::Lists::Remove(const MeshRenderer& renderer) {
    auto it = slotOf.find(&renderer);
    if (it == slotOf.end()) {
        return;
    }
    std::uint32_t slot = it->second;
    slotOf.erase(it);
    // Clears the renderer pointer, which marks the slot free, and lets go of the mesh, material
    // and texture it held.
    slots[slot] = Record{};
    freeSlots.push_back(slot);
    // The order is made again from the live slots before the next use.
    orderDirty = true;
}

// Runs when a component goes live or stops being live, and from CatchUp. It only lists or unlists
// the pointer; what the component looks like is read later, in Fill. Components of other kinds are
// ignored.
void SceneDrawLists::Lists::Changed(Component& component, bool live) {
    if (auto* renderer = dynamic_cast<const MeshRenderer*>(&component)) {
        live ? Add(*renderer) : Remove(*renderer);
    } else if (auto* canvas = dynamic_cast<const Canvas*>(&component)) {
        if (live) {
            canvases.push_back({canvas, nextSequence++, false});
        } else {
            // Erasing in place keeps the remaining canvases in sequence, the order in which world
            // canvases are handed out.
            std::erase_if(canvases, [canvas](const CanvasEntry& e) { return e.canvas == canvas; });
        }
        canvasesDirty = true;
    } else if (auto* reticle = dynamic_cast<const GazeReticle*>(&component)) {
        if (live) {
            reticles.push_back({reticle, nextSequence++});
        } else {
            std::erase_if(reticles,
                          [reticle](const ReticleEntry& e) { return e.reticle == reticle; });
        }
    }
}

// Lists what was live before the listener existed. An inactive object ends the walk for its whole
// subtree. Parents come before children and siblings in their order, so sequence numbers follow
// the scene's order.
void SceneDrawLists::Lists::CatchUp(const SceneObject& object) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.ComponentAt(i);
        if (component->IsActiveAndEnabled() && component->Created()) {
            Changed(*component, true);
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        CatchUp(*object.Child(i));
    }
}

void SceneDrawLists::Lists::Reset() {
    slots.clear();
    freeSlots.clear();
    slotOf.clear();
    order.clear();
    orderDirty = false;
    canvases.clear();
    canvasesDirty = true;
    reticles.clear();
}

// Brings a record up to date with its renderer, calling the backend only for what changed. The
// mesh is compared by name, the material by address and change count; the address comparison holds
// because the record keeps the old material alive.
void SceneDrawLists::Lists::Refresh(Record& r, DrawResources& resources) {
    const MeshRenderer& renderer = *r.renderer;
    if (r.fresh || renderer.mesh != r.meshName) {
        r.meshName = renderer.mesh;
        // An empty name leaves a default MeshInfo with handle 0, which Fill skips.
        r.mesh = r.meshName.empty() ? nullptr : MeshLibrary::For(renderer);
        r.meshInfo = r.mesh ? resources.Mesh(r.mesh) : DrawResources::MeshInfo{};
    }
    const Material* material = renderer.sharedMaterial.get();
    if (r.fresh || material != r.material.get() ||
        (material && material->Changes() != r.materialChanges)) {
        r.material = renderer.sharedMaterial;
        if (material) {
            r.materialChanges = material->Changes();
            r.tint = ToVec(material->GetColor());
            r.uvTransform = glm::vec4(material->GetTextureScale(), material->GetTextureOffset());
            r.texture = material->MainTexture();
            r.textureHandle = resources.Texture(r.texture, renderer.Owner(), r.textureMissing);
        } else {
            // Without a material the renderer draws plain white, lit and untiled.
            r.materialChanges = 0;
            r.tint = glm::vec4(1.0f);
            r.uvTransform = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
            r.texture = nullptr;
            r.textureHandle = resources.White();
            r.textureMissing = false;
        }
    }
    // Read on every call, outside the check above, so a changed shader shows even if the change
    // count did not move.
    r.materialUnlit = material && material->shader == Material::kUnlit;
    r.fresh = false;
}

void SceneDrawLists::Lists::SortOrder() {
    std::sort(order.begin(), order.end(),
              [this](std::uint32_t a, std::uint32_t b) { return slots[a].key < slots[b].key; });
}

// Marks each canvas that has another listed canvas among its ancestors. The walk starts at the
// parent, so a canvas does not count itself. With canvas A holding B and B holding C, both B and C
// are marked, and only A reaches the draw list.
void SceneDrawLists::Lists::MarkNested() {
    for (CanvasEntry& entry : canvases) {
        entry.nested = false;
        for (const SceneObject* o = entry.canvas->Owner().Parent(); o && !entry.nested;
             o = o->Parent()) {
            for (const CanvasEntry& other : canvases) {
                if (&other.canvas->Owner() == o) {
                    entry.nested = true;
                    break;
                }
            }
        }
    }
    canvasesDirty = false;
}

SceneDrawLists::SceneDrawLists() : lists_(std::make_shared<Lists>()) {}

SceneDrawLists::~SceneDrawLists() {
    Lists& l = *lists_;
    // A listener left in an engine that is not current (or gone) finds its
    // lists marked unsubscribed and does nothing.
    if (l.subscribed && detail::CurrentContext().Id() == l.context) {
        Component::OnLiveChanged.Unsubscribe(l.token);
    }
    l.subscribed = false;
}

std::size_t SceneDrawLists::RendererCount() const {
    return lists_->slotOf.size();
}

// Builds the frame's list from scratch; without a current engine it stays empty. The pointers put
// in it are borrowed from live components, so the list is meant for this frame only.
void SceneDrawLists::Fill(DrawList& list, DrawResources& resources) {
    list.Clear();
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return;
    }
    Lists& l = *lists_;
    std::uint32_t context = detail::CurrentContext().Id();
    if (!l.subscribed || l.context != context) {
        if (l.subscribed) {
            // The old engine's listener stays there, harmless: see below.
            lists_ = std::make_shared<Lists>();
        }
        Lists& fresh = *lists_;
        fresh.context = context;
        fresh.subscribed = true;
        // A strong pointer here would keep the lists alive as long as the event does. With a weak
        // one, lock() gives null once this object has dropped them.
        std::weak_ptr<Lists> weak = lists_;
        fresh.token = Component::OnLiveChanged.Subscribe([weak](Component& c, bool live) {
            if (auto lists = weak.lock(); lists && lists->subscribed) {
                lists->Changed(c, live);
            }
        });
        // The active scene is walked first, so its renderers get lower sequence numbers than the
        // long-lived scene's.
        for (Scene* scene : {&engine->ActiveScene(), &engine->LongLivedScene()}) {
            for (size_t i = 0; i < scene->RootCount(); ++i) {
                fresh.CatchUp(*scene->Root(i));
            }
        }
        // `l` may refer to lists released above, so the work restarts with a new reference; the
        // second pass finds the subscription in place and goes straight on.
        return Fill(list, resources);
    }

    // Collecting the occupied slots drops freed ones and duplicates. If slot 3 was removed and
    // then reused by Add, `order` held it twice and its renderer would be drawn twice.
    if (l.orderDirty) {
        l.order.clear();
        for (std::uint32_t slot = 0; slot < l.slots.size(); ++slot) {
            if (l.slots[slot].renderer) {
                l.order.push_back(slot);
            }
        }
    }
    // A rebuilt order is in slot order, so it needs sorting even when no key changed.
    bool keysChanged = l.orderDirty;
    list.items.reserve(l.order.size());
    for (std::uint32_t slot : l.order) {
        Record& r = l.slots[slot];
        l.Refresh(r, resources);
        if (r.meshInfo.handle == 0) {
            continue;
        }
        DrawItem item;
        item.mesh = r.meshInfo.handle;
        item.texture = r.textureHandle;
        item.tint = r.tint;
        item.uvTransform = r.uvTransform;
        item.unlit = r.materialUnlit;
        // Replacing the whole tint also sets alpha to 1, so a missing texture shows even on a
        // translucent or invisible material.
        if (r.textureMissing) {
            item.tint = kMagenta;
            item.unlit = true;
        }
        if (r.meshInfo.placeholder) {
            item.tint = kMagenta;
            item.unlit = true;
            // White leaves the magenta tint unaltered by the material's own texture.
            item.texture = resources.White();
        }
        item.sequence = r.sequence;
        if (BatchKeyOf(item) != r.key) {
            r.key = BatchKeyOf(item);
            keysChanged = true;
        }
        if (item.tint.a <= 0.0f) {
            continue;
        }
        const SceneObject& object = r.renderer->Owner();
        item.order = r.renderer->sortingOrder;
        // An alpha of 0.9995 still counts as opaque. Any nonzero order, negative ones included,
        // takes the item out of the opaque batches and so out of the shadow map.
        item.sorted = item.tint.a < 0.999f || item.order != 0;
        item.castsShadow = !item.sorted && !item.unlit;
        item.layer = object.Layer();
        item.model = object.LocalToWorld();
        item.moved = item.model != r.lastModel || item.mesh != r.lastMesh;
        r.lastModel = item.model;
        r.lastMesh = item.mesh;
        item.centre = glm::vec3(item.model * glm::vec4(r.meshInfo.centre, 1.0f));
        // The squared lengths of the model's axes; the largest gives the sphere's growth with a
        // single square root. Scaled by 1, 2 and 3 they are 1, 4 and 9, so a mesh radius of 0.5
        // becomes 1.5.
        float scale = std::max({glm::dot(glm::vec3(item.model[0]), glm::vec3(item.model[0])),
                                glm::dot(glm::vec3(item.model[1]), glm::vec3(item.model[1])),
                                glm::dot(glm::vec3(item.model[2]), glm::vec3(item.model[2]))});
        item.radius = r.meshInfo.radius * std::sqrt(scale);
        list.items.push_back(item);
    }
    if (keysChanged) {
        // For the next frame: this one's list goes out as it is, and the
        // backend sorts what it finds out of order.
        l.SortOrder();
    }
    l.orderDirty = false;

    if (l.canvasesDirty) {
        l.MarkNested();
    }
    for (const CanvasEntry& entry : l.canvases) {
        if (entry.nested) {
            continue;
        }
        (entry.canvas->RenderMode() == CanvasRenderMode::WorldSpace ? list.worldCanvases
                                                                    : list.screenCanvases)
            .push_back(entry.canvas);
    }
    // The sort is stable and the canvases arrive in sequence, so equal sorting orders keep it.
    InsertionSort(list.screenCanvases, [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() < b->SortingOrder();
    });
    list.reticle = l.reticles.empty() ? nullptr : l.reticles.front().reticle;

    // Cameras are not tracked by the listener; they are gathered afresh each frame and then put in
    // depth order, lowest first.
    for (const Camera* camera : Camera::All()) {
        if (camera->IsActiveAndEnabled()) {
            list.cameras.push_back(camera);
        }
    }
    InsertionSort(list.cameras,
                  [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // The default sun, replaced as a whole when the scene has a main light. Intensity scales that
    // light's colour but not its ambient part.
    list.sun.direction = glm::normalize(glm::vec3(0.35f, -0.85f, 0.4f));
    list.sun.color = glm::vec3(1.0f, 0.96f, 0.88f);
    list.sun.ambient = glm::vec3(0.42f, 0.46f, 0.52f);
    if (const Light* light = Light::Main()) {
        list.sun.direction = light->Owner().Forward();
        list.sun.color = glm::vec3(ToVec(light->color)) * light->intensity;
        list.sun.ambient = glm::vec3(ToVec(light->ambient));
        list.sun.fromScene = true;
    }
}

}  // namespace platform::gfx
