#pragma once
// An OpenGL ES 3.0 context without a window or an X server, for pictures:
// EGL on Mesa's surfaceless platform (no surface at all), else EGL's default
// display with a 1 x 1 pixel buffer. The caller draws into framebuffer
// objects of its own.
#include <memory>
#include <string>

#include "platform/host/GLContext.h"

namespace platform::host {

class OffscreenContext final : public GLContext {
  public:
    // A current context, or null with `error` saying why none could be made
    // (no EGL display, no ES 3 configuration, no context).
    static std::unique_ptr<OffscreenContext> Create(std::string& error);
    ~OffscreenContext() override;

    int Width() const override { return 0; }
    int Height() const override { return 0; }
    std::string Describe() const override;

  private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
};

}  // namespace platform::host
