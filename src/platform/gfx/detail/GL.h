#pragma once
// The one GL dialect of the renderer: OpenGL ES 3.0, which the desktop
// (through EGL) and the browser (WebGL 2) both provide.
#include <GLES3/gl3.h>
