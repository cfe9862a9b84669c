/*
 * Turns a model's pivots into child objects and hands them to the Animator as a rig. Build is
 * registered during static initialisation; it takes the model name from the MeshRenderer, fetches
 * the rig from MeshLibrary, then creates or finds an object per pivot. The '#' in the mesh name,
 * written once the objects exist, decides between the two.
 */
#include "platform/mesh/ModelSkeleton.h"

#include "platform/core/Log.h"
#include "platform/mesh/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

namespace {

constexpr std::string_view kModels = "models/";

// Installed when the program starts: animators call it at their first step.
const bool kInstalled [[maybe_unused]] = (Animator::SetRigMaker(&ModelSkeleton::Build), true);

}  // namespace

void ModelSkeleton::Build(Animator& animator) {
    SceneObject& owner = animator.Owner();
    auto* renderer = owner.GetComponent<MeshRenderer>();
    if (!renderer || !renderer->mesh.starts_with(kModels)) {
        return;
    }
    std::string model = renderer->mesh.substr(kModels.size());
    const size_t hash = model.find('#');
    const bool made = hash != std::string::npos;
    // "models/Trex#root" gives model "Trex" and made true, so pivots are looked up instead of
    // created twice.
    if (made) {
        model.resize(hash);
    }
    std::string error;
    auto rig = MeshLibrary::Rig(model, error);
    if (!rig || rig->pivots.empty()) {
        return;
    }
    PosePlayer::Rig pose;
    pose.model = model;
    pose.source = renderer;
    std::vector<SceneObject*> objects;
    for (const ModelRig::Pivot& pivot : rig->pivots) {
        // Parents precede children in pivots, so objects already holds the parent at its index.
        SceneObject* parent =
            pivot.parent < 0 ? &owner : objects[static_cast<size_t>(pivot.parent)];
        SceneObject* object = made ? (parent ? parent->FindChild(pivot.name) : nullptr) : nullptr;
        if (made && !object) {
            Log::Warning(owner.Path() + ": the pivot \"" + pivot.name + "\" of models/" + model +
                         " is missing; its model stays still");
            return;
        }
        if (!made) {
            object = SceneObject::Create(pivot.name, parent);
            object->SetLayer(owner.Layer());
            const glm::vec3 from = pivot.parent < 0
                                       ? glm::vec3(0.0f)
                                       : rig->pivots[static_cast<size_t>(pivot.parent)].at;
            // Both points are in model coordinates: a thigh at (0.72, 3.9, 0.1) under hips at (0,
            // 3.9, 0.1) gets (0.72, 0, 0).
            object->SetLocalPosition(pivot.at - from);
            auto* piece = object->AddComponent<MeshRenderer>();
            piece->mesh = "models/" + model + "#" + pivot.name;
            piece->sharedMaterial = renderer->sharedMaterial;
            piece->sortingOrder = renderer->sortingOrder;
            piece->SetEnabled(renderer->Enabled());
        }
        objects.push_back(object);
        if (auto* piece = object->GetComponent<MeshRenderer>()) {
            pose.followers.push_back(piece);
        }
    }
    if (!made) {
        renderer->mesh = "models/" + model + "#root";
    }
    // Entry i matches rig->pivots[i]; followers can be shorter, since a found object may lack a
    // renderer.
    pose.pivots = objects;
    animator.AttachRig(pose);
}

}  // namespace platform
