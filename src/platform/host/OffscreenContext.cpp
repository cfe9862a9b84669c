/*
 * Makes an OpenGL ES 3.0 context that needs no window. Create tries Mesa's surfaceless platform
 * first and then the default display with a tiny pixel buffer, each through MakeOn, which leaves
 * the context current on the calling thread. The handles gathered in Made then pass to the
 * OffscreenContext, whose destructor releases them. If both ways fail, Create returns null and
 * puts the reasons in `error`.
 */
#include "platform/host/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace platform::host {

namespace {

// Matches whole words in a space-separated list, since one extension's name may begin another's.
// Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image" passes over the first hit,
// which an underscore follows, and accepts the second. A null list, as a failed query gives, holds
// nothing.
bool HasExtension(const char* list, const char* name) {
    if (!list) {
        return false;
    }
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) {
            return true;
        }
    }
    return false;
}

// Filled by MakeOn only on success; until then it holds EGL's "none" values.
struct Made {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

// Makes a context on `display` (initialised here); with `pbuffer` a 1 x 1
// pixel buffer is its surface, else it runs surfaceless.
bool MakeOn(EGLDisplay display, bool pbuffer, Made& out, std::string& why) {
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        why = "no EGL display";
        return false;
    }
    // Making a context current without a surface is allowed only with this extension, so the
    // display is turned down before anything is created on it.
    if (!pbuffer &&
        !HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        why = "the EGL display cannot run without a surface";
        eglTerminate(display);
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    // Without a pixel buffer the surface type is 0, which asks for nothing. Leaving the entry out
    // would make EGL demand window support, its default.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES3_BIT,
                                 EGL_SURFACE_TYPE,
                                 pbuffer ? EGL_PBUFFER_BIT : 0,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still find no configuration, so the count is checked as well.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        why = "no OpenGL ES 3 configuration";
        eglTerminate(display);
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        why = "no OpenGL ES 3.0 context";
        eglTerminate(display);
        return false;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (pbuffer) {
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE) {
            why = "no pixel buffer surface";
            eglDestroyContext(display, context);
            eglTerminate(display);
            return false;
        }
    }
    // Without a pixel buffer, `surface` is still EGL_NO_SURFACE here. On failure, what was made is
    // undone in reverse order, so the caller has nothing to release.
    if (!eglMakeCurrent(display, surface, surface, context)) {
        why = "the context cannot be made current";
        if (surface != EGL_NO_SURFACE) {
            eglDestroySurface(display, surface);
        }
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    out = {display, context, surface};
    return true;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string& error) {
    Made made;
    std::string why;
    bool ok = false;
#ifndef __EMSCRIPTEN__
    // The browser's EGL has one display, the page's canvas.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The function belongs to an extension and is looked up at run time; if it is not found,
        // the default display below is tried.
        if (getPlatformDisplay) {
            ok = MakeOn(
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr),
                false, made, why);
        }
    }
#endif
    if (!ok) {
        // The second attempt overwrites `why` when it fails, so the first reason is kept aside and
        // the message can name both. It is empty if the surfaceless way was not tried.
        std::string first = why;
        ok = MakeOn(eglGetDisplay(EGL_DEFAULT_DISPLAY), true, made, why);
        if (!ok && !first.empty()) {
            why = first + "; " + why;
        }
    }
    if (!ok) {
        error =
            "no usable OpenGL ES 3.0 (EGL: " + (why.empty() ? std::string("unavailable") : why) +
            ")";
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> context(new OffscreenContext());
    context->display_ = made.display;
    context->context_ = made.context;
    context->surface_ = made.surface;
    return context;
}

OffscreenContext::~OffscreenContext() {
    auto display = static_cast<EGLDisplay>(display_);
    // The context is released from the thread first, because EGL puts off destroying a context or
    // surface that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) {
        eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    }
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    // The display stays initialised: terminating it unloads the driver, and
    // what the driver keeps until the program ends would then show as leaks
    // of a module nobody can name (and suppress) any more.
}

// Needs the context to be current: glGetString gives null without one, which shows as "?".
std::string OffscreenContext::Describe() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

}  // namespace platform::host
