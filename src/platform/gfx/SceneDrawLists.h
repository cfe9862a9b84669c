#pragma once
// The scene side of the drawing: typed lists of what draws (mesh renderers,
// canvases, gaze reticles), kept as components become live or stop being so
// (Component::OnLiveChanged), never by walking the scenes each frame. Fill()
// turns them into the frame's DrawList without any GL, so a frame can be
// checked without a context.
//
// Guarantees:
//  - the list holds exactly what a walk of the loaded scenes would find: every
//    enabled MeshRenderer with a mesh on an active object, every enabled
//    canvas on an active object that lies in no other live canvas;
//  - each renderer's mesh and material are asked of DrawResources only when
//    its mesh name, its material or that material's Changes() changed;
//  - what was live when the lists were first made keeps the scenes' order
//    (the active scene, then the long-lived objects, depth first); what
//    becomes live later follows in the order it did;
//  - the lists belong to the engine that was current at the first Fill();
//    another engine current at a later Fill() makes them again from its scenes.
#include <cstddef>
#include <memory>

#include "platform/gfx/DrawList.h"

namespace platform::gfx {

class SceneDrawLists {
  public:
    SceneDrawLists();
    ~SceneDrawLists();
    SceneDrawLists(const SceneDrawLists&) = delete;
    SceneDrawLists& operator=(const SceneDrawLists&) = delete;

    // Fills `list` (cleared first) from the current engine's state of this
    // moment, asking `resources` for the handles of meshes and textures it has
    // not seen yet. Without an engine the list is left empty.
    void Fill(DrawList& list, DrawResources& resources);
    // Live mesh renderers known (drawable or not), for tests and benchmarks.
    std::size_t RendererCount() const;

  private:
    struct Lists;
    std::shared_ptr<Lists> lists_;
};

}  // namespace platform::gfx
