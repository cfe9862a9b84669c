/*
 * Opens a GLFW window with an OpenGL ES context and turns GLFW's callbacks into a queue of
 * WindowEvent values. Create stores the Window's address as the GLFW user pointer, and each
 * callback uses it to find the object to queue on. Poll lets GLFW run the callbacks, then hands
 * the queue over and empties it. The last GLFW error text and the display-lost flag are
 * process-wide statics rather than members, so they can be set before a Window exists.
 */
#include "platform/host/Window.h"

#include <GLES3/gl3.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <atomic>
#ifndef __EMSCRIPTEN__
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#endif

namespace platform::host {

namespace {

// A key that is not listed becomes Key::Other instead of being dropped, so its press still reaches
// Poll, but two such keys cannot be told apart.
Key KeyOf(int key) {
    switch (key) {
        case GLFW_KEY_ESCAPE:
            return Key::Escape;
        case GLFW_KEY_W:
            return Key::W;
        case GLFW_KEY_A:
            return Key::A;
        case GLFW_KEY_S:
            return Key::S;
        case GLFW_KEY_D:
            return Key::D;
        case GLFW_KEY_UP:
            return Key::Up;
        case GLFW_KEY_DOWN:
            return Key::Down;
        case GLFW_KEY_LEFT:
            return Key::Left;
        case GLFW_KEY_RIGHT:
            return Key::Right;
        default:
            return Key::Other;
    }
}

// Create sets the user pointer before it registers the callbacks, so none of them finds null here.
Window* Owner(GLFWwindow* w) {
    return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

// Set when the X connection breaks. Xlib's own handling prints a line and exits the
// process from inside whatever call noticed, so nothing is saved; here the call returns,
// Xlib marks the connection dead (later calls on it do nothing), and the game quits in
// order from its frame loop.
std::atomic<bool>& DisplayLostFlag() {
    // Atomic, because Xlib runs the exit handler on whichever thread made the failing call.
    static std::atomic<bool> lost{false};
    return lost;
}

void CatchDisplayLoss() {
#ifndef __EMSCRIPTEN__
    if (Display* display = glfwGetX11Display()) {
        // This handler is process-wide and replaces Xlib's message; once it returns, Xlib calls
        // the exit handler set below for this display, in place of ending the process.
        XSetIOErrorHandler([](Display*) { return 0; });
        XSetIOErrorExitHandler(
            display, [](Display*, void*) { DisplayLostFlag() = true; }, nullptr);
    }
#endif
}

std::string& LastGlfwError() {
    static std::string text;
    return text;
}

// Cursor positions come in screen coordinates; the game works in drawable
// pixels, which differ on scaled displays.
void ToPixels(GLFWwindow* w, double& x, double& y) {
    int ww = 0;
    int wh = 0;
    int fw = 0;
    int fh = 0;
    glfwGetWindowSize(w, &ww, &wh);
    glfwGetFramebufferSize(w, &fw, &fh);
    // A window of no size would divide by zero, so the position then stays as it came. With a
    // 640-wide window on a 1280-wide framebuffer, x = 100 becomes 200.
    if (ww > 0 && wh > 0) {
        x *= static_cast<double>(fw) / ww;
        y *= static_cast<double>(fh) / wh;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
    // GLFW allows this before glfwInit, and it has to be so for a failed start to leave a text for
    // the message below.
    glfwSetErrorCallback([](int, const char* text) { LastGlfwError() = text ? text : ""; });
    if (!glfwInit()) {
        error = "no window system (" + LastGlfwError() + ")";
        return nullptr;
    }
    // Hints persist from one window creation to the next, so they start from the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // A null monitor makes glfwCreateWindow open an ordinary window.
    GLFWmonitor* monitor = options.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    int width = options.width;
    int height = options.height;
    if (monitor) {
        // Asking for the size the monitor already has keeps GLFW from switching its resolution; if
        // the mode cannot be read, the size from the options stands.
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
            width = mode->width;
            height = mode->height;
        }
    }
    GLFWwindow* w = glfwCreateWindow(width, height, options.title.c_str(), monitor, nullptr);
    if (!w) {
        error = "no OpenGL ES 3.0 window (" + LastGlfwError() + ")";
        glfwTerminate();
        return nullptr;
    }
    CatchDisplayLoss();
    // Has to come before glfwSwapInterval, which acts on the context current on this thread.
    glfwMakeContextCurrent(w);
    // Frames wait for the display, so the game runs at the display's rate.
    glfwSwapInterval(1);
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> window(new Window());
    window->window_ = w;
    glfwSetWindowUserPointer(w, window.get());
    glfwSetKeyCallback(w, [](GLFWwindow* win, int key, int, int action, int) {
        // Repeats are dropped, so a held key gives one down event and one up event.
        if (action == GLFW_REPEAT) {
            return;
        }
        WindowEvent e;
        e.kind = WindowEvent::Kind::Key;
        e.key = KeyOf(key);
        e.down = action == GLFW_PRESS;
        Owner(win)->Queue(e);
    });
    glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int button, int action, int) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::MouseButton;
        e.button = button == GLFW_MOUSE_BUTTON_LEFT ? 0 : button == GLFW_MOUSE_BUTTON_RIGHT ? 1 : 2;
        e.down = action == GLFW_PRESS;
        // GLFW passes no position with a button, so the cursor is asked for here and scaled like a
        // move.
        glfwGetCursorPos(win, &e.x, &e.y);
        ToPixels(win, e.x, e.y);
        Owner(win)->Queue(e);
    });
    glfwSetCursorPosCallback(w, [](GLFWwindow* win, double x, double y) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::MouseMove;
        e.x = x;
        e.y = y;
        ToPixels(win, e.x, e.y);
        Owner(win)->Queue(e);
    });
    glfwSetWindowFocusCallback(w, [](GLFWwindow* win, int focused) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Focus;
        e.down = focused == GLFW_TRUE;
        Owner(win)->Queue(e);
    });
    glfwSetWindowIconifyCallback(w, [](GLFWwindow* win, int iconified) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Minimise;
        e.down = iconified == GLFW_TRUE;
        Owner(win)->Queue(e);
    });
    glfwSetFramebufferSizeCallback(w, [](GLFWwindow* win, int fw, int fh) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Resize;
        // These are framebuffer pixels already, so unlike cursor positions they need no scaling.
        e.width = fw;
        e.height = fh;
        Owner(win)->Queue(e);
    });
    glfwSetWindowCloseCallback(w, [](GLFWwindow* win) {
        WindowEvent e;
        e.kind = WindowEvent::Kind::Close;
        // Only queued: the GLFW window stays until the Window is destroyed.
        Owner(win)->Queue(e);
    });
    return window;
}

Window::~Window() {
    if (DisplayLost()) {
        return;  // nothing of the window is left to destroy, and Xlib calls would not return
    }
    glfwDestroyWindow(static_cast<GLFWwindow*>(window_));
    // GLFW stays initialised until the program ends, and with it the GL
    // driver (see OffscreenContext.cpp).
}

int Window::Width() const {
    int w = 0;
    int h = 0;
    glfwGetFramebufferSize(static_cast<GLFWwindow*>(window_), &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0;
    int h = 0;
    glfwGetFramebufferSize(static_cast<GLFWwindow*>(window_), &w, &h);
    return h;
}

void Window::Present() {
    glfwSwapBuffers(static_cast<GLFWwindow*>(window_));
}

std::string Window::Describe() const {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        // glGetString answers null on failure, for instance with no current context, and a
        // std::string must not be built from null.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " (" + text(GL_RENDERER) + ")";
}

void Window::Poll(std::vector<WindowEvent>& out) {
    // The callbacks run inside this call and fill pending_, so the copy has to follow it to
    // include this frame's events.
    glfwPollEvents();
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

bool Window::DisplayLost() const {
    return DisplayLostFlag().load();
}

int Window::RefreshRate() const {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    // No monitor, no mode or a rate of 0 all give 60. The primary monitor is the one asked,
    // wherever the window is.
    return mode && mode->refreshRate > 0 ? mode->refreshRate : 60;
}

}  // namespace platform::host
