#pragma once
// A desktop window with an OpenGL ES 3.0 context made through EGL (GLFW), and
// the player's devices that come with it: keyboard, mouse, focus, minimising
// and closing. Events are gathered by Poll() on the game thread, in the order
// they happened.
#include <memory>
#include <string>
#include <vector>

#include "platform/host/GLContext.h"

namespace platform::host {

enum class Key { Other, Escape, W, A, S, D, Up, Down, Left, Right };

struct WindowEvent {
    enum class Kind {
        Key,          // `key`, `down`
        MouseButton,  // `button` (0 left, 1 right, 2 middle), `down`, at `x`, `y`
        MouseMove,    // to `x`, `y` (pixels of the drawable, origin top left)
        Focus,        // `down`: focus gained (true) or lost
        Minimise,     // `down`: minimised (true) or restored
        Resize,       // the drawable is now `width` x `height` pixels
        Close         // the player closed the window
    };
    Kind kind = Kind::Key;
    Key key = Key::Other;
    int button = 0;
    bool down = false;
    double x = 0.0;
    double y = 0.0;
    int width = 0;
    int height = 0;
};

struct WindowOptions {
    int width = 1280;  // pixels
    int height = 720;
    bool fullscreen = false;  // on the primary monitor at its own mode
    std::string title = "Dino Park VR";
};

class Window final : public GLContext {
  public:
    // A visible window whose context is current; null with `error` when no
    // display or no OpenGL ES 3.0 context through EGL can be had.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
    ~Window() override;

    int Width() const override;
    int Height() const override;
    void Present() override;
    std::string Describe() const override;

    // Hands over the events since the last call (appended to `out`).
    void Poll(std::vector<WindowEvent>& out);
    // The display's refresh rate in frames per second (60 when unknown).
    int RefreshRate() const;
    // True once the connection to the display is gone (the X server ended): the window
    // can no longer be drawn or destroyed, and the program should save and quit.
    bool DisplayLost() const;

    // Internal: the GLFW callbacks queue here.
    void Queue(const WindowEvent& event) { pending_.push_back(event); }

  private:
    Window() = default;
    void* window_ = nullptr;
    std::vector<WindowEvent> pending_;
};

}  // namespace platform::host
