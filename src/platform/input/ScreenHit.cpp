/*
 * Resolves a touch in two passes over the same sorted list of canvases, gathered from the active
 * and the long-lived scene. Screen-space canvases come first, and the first one with a hit ends
 * the search. World-space canvases and colliders then compete along a single camera ray, sharing
 * one distance limit that shrinks with each nearer hit. Nothing is kept between calls; without a
 * current engine the answer is null.
 */
#include "platform/input/ScreenHit.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UILayout.h"

namespace platform {

namespace {

// Depth first. A disabled canvas does not stop the descent, so enabled canvases below it are still
// collected.
void FindCanvases(const SceneObject& object, std::vector<const Canvas*>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->Enabled()) {
        out.push_back(canvas);
        return;  // nested canvases are searched with their outer one
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        FindCanvases(*object.Child(i), out);
    }
}

bool HasGraphic(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* graphic = dynamic_cast<const Graphic*>(object.ComponentAt(i));
        if (graphic && graphic->Enabled()) {
            return true;
        }
    }
    return false;
}

// The last object below `object` (in drawing order) with a reachable
// graphic whose box holds `point`.
SceneObject* Topmost(SceneObject& object, const UIBox& box, const glm::vec2& point) {
    if (!object.ActiveInHierarchy()) {
        return nullptr;
    }
    if (auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->Enabled()) {
        return nullptr;
    }
    SceneObject* found = nullptr;
    // The object is tested before its children, so a child that is hit replaces its parent.
    if (box.Contains(point) && HasGraphic(object) && Pointer::Touch().CanReach(&object)) {
        found = &object;
    }
    // Children are searched even when the point misses this box, since a child's box may reach
    // outside its parent's. Later siblings overwrite earlier ones.
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = *object.Child(i);
        if (SceneObject* hit = Topmost(child, UILayout::ChildBox(box, child), point)) {
            found = hit;
        }
    }
    return found;
}

}  // namespace

SceneObject* ScreenHit::At(const glm::vec2& pixel, const glm::vec2& screen) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return nullptr;
    }
    std::vector<const Canvas*> canvases;
    for (Scene* scene : {&engine->ActiveScene(), &engine->LongLivedScene()}) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            FindCanvases(*scene->Root(i), canvases);
        }
    }
    // Stable, so canvases of equal sorting order stay in the order they were found, the active
    // scene's first.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->SortingOrder() > b->SortingOrder();
    });
    float scale = UILayout::ScreenScale(screen);
    // Pixels count down from the top and canvas units up from the bottom, hence the flip. At scale
    // 2 on a screen 1000 pixels high, pixel (100, 200) becomes (50, 400).
    glm::vec2 canvasPoint(pixel.x / scale, (screen.y - pixel.y) / scale);
    for (const Canvas* canvas : canvases) {
        if (canvas->RenderMode() == CanvasRenderMode::WorldSpace) {
            continue;
        }
        SceneObject& owner = const_cast<SceneObject&>(canvas->Owner());
        if (SceneObject* hit = Topmost(owner, UILayout::CanvasBox(*canvas, screen), canvasPoint)) {
            return hit;
        }
    }

    const Camera* camera = Camera::Main();
    if (!camera && !Camera::All().empty()) {
        camera = Camera::All().front();
    }
    if (!camera) {
        return nullptr;
    }
    glm::vec3 origin;
    glm::vec3 direction;
    camera->ScreenPointToRay(pixel, screen, origin, direction);
    // Canvases at or beyond the far clip plane are passed over.
    float nearest = camera->farClipPlane;
    SceneObject* best = nullptr;
    for (const Canvas* canvas : canvases) {
        if (canvas->RenderMode() != CanvasRenderMode::WorldSpace) {
            continue;
        }
        glm::mat4 toLocal = canvas->Owner().WorldToLocal();
        glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
        glm::vec3 d = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
        // A ray parallel to the canvas plane never crosses it, and the division below needs a
        // nonzero d.z.
        if (std::abs(d.z) < 1e-9f) {
            continue;
        }
        // Solves o.z + t * d.z = 0 for the plane z = 0 of the canvas. With o.z = -10 and d.z = 2,
        // t is 5; a t of zero or less is not ahead of the ray's start.
        float t = -o.z / d.z;
        if (t <= 0.0f) {
            continue;
        }
        glm::vec3 local = o + d * t;
        glm::vec3 world = glm::vec3(canvas->Owner().LocalToWorld() * glm::vec4(local, 1.0f));
        // Measured in world units, so that canvases of different scales can be compared.
        float distance = glm::length(world - origin);
        if (distance >= nearest) {
            continue;
        }
        SceneObject& owner = const_cast<SceneObject&>(canvas->Owner());
        if (SceneObject* hit =
                Topmost(owner, UILayout::CanvasBox(*canvas, screen), glm::vec2(local))) {
            // The limit shrinks only when a graphic is hit, so an empty part of a near canvas does
            // not hide what lies behind it.
            nearest = distance;
            best = hit;
        }
    }
    RaycastHit hit;
    // The ray is limited to the nearest graphic's distance, so a collider found here takes its
    // place.
    if (Pointer::Touch().ReachesWorldObjects() &&
        Physics::Raycast(origin, direction, nearest, hit) && hit.collider) {
        best = &hit.collider->Owner();
    }
    return best;
}

}  // namespace platform
