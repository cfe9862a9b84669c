#pragma once
// What the drawing commands share: the renderer's options from the settings
// (eye separation, the viewer's lens profile) and the one message for a
// machine without usable GL.
#include <string>

#include "platform/gfx/RenderOptions.h"

namespace runner {

// The renderer's options from the installed settings (display.*).
platform::gfx::RenderOptions RenderOptionsFromSettings();

// Prints the one message for a machine where no GL context can be made;
// returns the exit status 2.
int NoGraphics(const std::string& why);

}  // namespace runner
