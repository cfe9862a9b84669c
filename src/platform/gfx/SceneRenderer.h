#pragma once
// The renderer: draws a frame of the live engine's scene state into a
// framebuffer with OpenGL ES 3.0, at the engine's drawing step. Nothing in
// the scene calls it; it reads what the engine keeps:
//  - every enabled MeshRenderer on an active object, with its material's
//    "_Color", "_MainTex" (offset and scale) and shader (lit or unlit);
//    opaque ones instanced by mesh and texture, translucent ones (colour
//    alpha below 1, or a sorting order other than 0) afterwards, by sorting
//    order and then from far to near;
//  - the cameras (field of view, clip planes, clear flags, per-layer and
//    spherical cull distances), the sun (Light.h) and ambient light, a sky
//    gradient, and distance fog that is full just before the farthest cull
//    distance, so that nothing culled pops out of clear air;
//  - canvases and the debug overlay (detail/UIPass.h);
//  - in VR mode (VRSettings::IsVRActive()), the main camera twice, one view
//    per eye at half the width, then the lens pass into the two halves with
//    a black divider, and the gaze reticle in each eye at the gaze's hit
//    distance, its ring opening while the gaze rests on something; or, with
//    RenderEyes(), the eyes' views and viewports of a platform's compositor;
//
// Lifecycle: Init() and every call after it need the GL context that was
// current at Init(); the renderer's GL objects go with it.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/gfx/RenderOptions.h"

namespace platform::gfx {

// One eye of a VR frame whose views come from the platform's own VR
// compositor (a browser's immersive session), which also undoes the lenses.
struct EyeView {
    glm::mat4 fromHead{1.0f};    // the eye's pose relative to the head, metres
    glm::mat4 projection{1.0f};  // its field of view; the camera's clip planes are kept
    glm::ivec4 viewport{0};      // x, y, width, height in the target, pixels
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds shaders and shared resources and reads the font; false with
    // `error` when the context cannot run them.
    bool Init(const RenderOptions& options, std::string& error);
    // Draws the current frame into `framebuffer`, `width` x `height` pixels.
    // A zero size (a minimised window) draws nothing.
    void Render(int width, int height, unsigned framebuffer);
    // Draws the frame in VR mode with the two eyes' views given, each into
    // its viewport of `framebuffer` (`width` x `height` pixels in all),
    // without the lens pass: the compositor that gave the views corrects for
    // its lenses. Without a main camera it draws as Render().
    void RenderEyes(const EyeView (&eyes)[2], int width, int height, unsigned framebuffer);
    // What the last Render() cost.
    const FrameStats& Stats() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::gfx
