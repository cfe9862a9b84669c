#pragma once
// What the drawing commands share: the renderer's options from the settings
// (eye separation, the viewer's lens profile) and the one message for a
// machine without usable GL.
#include <string>

#include "platform/gfx/RenderOptions.h"

namespace runner {

// The renderer's options from the installed settings (display.*).
platform::gfx::RenderOptions RenderOptionsFromSettings();

// While it lives, errors and warnings of the log are printed on standard
// error ("dinopark: ..."), so that a player or a designer looking at the
// picture hears what is wrong in it (a placeholder's reason).
class LogEcho {
  public:
    LogEcho();
    ~LogEcho();
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;

  private:
    int listener_ = 0;
};

// Prints the one message for a machine where no GL context can be made;
// returns the exit status 2.
int NoGraphics(const std::string& why);

}  // namespace runner
