#pragma once
// A current OpenGL ES 3.0 context and the surface it draws to. The renderer
// needs nothing else from its host: the desktop window and the offscreen
// context both hand it a context that is current on the game thread.
//
// Lifecycle: a context is made current when it is created and stays current
// on the creating thread until it is destroyed; every GL call of the game runs
// on that thread.
#include <string>

namespace platform::host {

class GLContext {
  public:
    virtual ~GLContext() = default;

    // The drawable size in pixels (0 x 0 while a window is minimised).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The framebuffer object that shows on the surface (0 for a window's own
    // surface). An offscreen context has no surface and answers 0 too: the
    // caller draws into a framebuffer object of its own.
    virtual unsigned SurfaceFramebuffer() const { return 0; }
    // Shows what was drawn (a window's buffer swap); nothing offscreen.
    virtual void Present() {}
    // "OpenGL ES 3.0 Mesa ... (llvmpipe ...)": what serves the context.
    virtual std::string Describe() const = 0;
};

}  // namespace platform::host
