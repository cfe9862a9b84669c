#pragma once
// A virtual X display (Xvfb) of its own for a test, and what a window manager
// or a player does to a window on it: find it by title, resize it, minimise
// and restore it, close it, read back its pixels. No window manager runs, so
// minimising is done the way one would tell the window (its WM_STATE).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/Subprocess.h"

namespace testutil {

// Pixels read back from the display, red, green, blue per pixel, top row first.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* At(int x, int y) const {
        return rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    }
};

class VirtualDisplay {
  public:
    // Starts Xvfb with one screen of `width` x `height`; Usable() tells
    // whether it came up (and Why() not).
    VirtualDisplay(int width = 1024, int height = 768) {
        std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) {
            why_ = "Xvfb is not installed (scripts/setup.sh installs xvfb)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // Quiet: the server's start-up chatter is not the test's output.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDERR_FILENO);
            }
            execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                  screen.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until && poll(&p, 1, 200) >= 0) {
            if (p.revents & (POLLIN | POLLHUP)) {
                char c = 0;
                if (read(fds[0], &c, 1) != 1 || c == '\n') {
                    break;
                }
                number += c;
            }
        }
        close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            return;
        }
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        if (!display_) {
            why_ = "cannot connect to Xvfb at " + name_;
        }
    }

    ~VirtualDisplay() {
        if (display_) {
            XCloseDisplay(display_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Ends the X server, as a crash or a logout would (this test's own connection is
    // closed first).
    void Stop() {
        if (display_) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    bool Usable() const { return display_ != nullptr; }
    const std::string& Why() const { return why_; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return name_; }

    // The mapped top-level window titled `title`, waiting up to `seconds`;
    // 0 when none shows.
    ::Window FindWindow(const std::string& title, double seconds = 30.0) {
        ::Window found = 0;
        WaitFor(seconds, [&] {
            found = Search(DefaultRootWindow(display_), title);
            return found != 0;
        });
        return found;
    }

    // What a player dragging the window's border does.
    void Resize(::Window w, int width, int height) {
        XResizeWindow(display_, w, width, height);
        XSync(display_, False);
    }

    // What a window manager does when the player minimises (iconic) or
    // restores (normal) the window.
    void SetMinimised(::Window w, bool minimised) {
        Atom state = XInternAtom(display_, "WM_STATE", False);
        long data[2] = {minimised ? IconicState : NormalState, 0};
        XChangeProperty(display_, w, state, state, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(data), 2);
        XSync(display_, False);
    }

    // A click of the left mouse button at pixel `x`, `y` of the window.
    void Click(::Window w, int x, int y) {
        XWarpPointer(display_, None, w, 0, 0, 0, 0, x, y);
        XSync(display_, False);
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent e{};
            e.xbutton.type = type;
            e.xbutton.window = w;
            e.xbutton.root = DefaultRootWindow(display_);
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            e.xbutton.same_screen = True;
            XSendEvent(display_, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &e);
            XSync(display_, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // What a window manager sends when the player clicks the close button.
    void Close(::Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XSync(display_, False);
    }

    // The window's size and place on the screen.
    bool Geometry(::Window w, int& x, int& y, int& width, int& height) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, w, &a)) {
            return false;
        }
        ::Window child = 0;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        width = a.width;
        height = a.height;
        return true;
    }

    // The pixels the window shows now.
    WindowPicture Capture(::Window w) {
        WindowPicture picture;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, w, &a) || a.width <= 0 || a.height <= 0) {
            return picture;
        }
        XImage* image = XGetImage(display_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) {
            return picture;
        }
        picture.width = a.width;
        picture.height = a.height;
        picture.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                unsigned long p = XGetPixel(image, x, y);
                std::uint8_t* out = picture.rgb.data() + (static_cast<size_t>(y) * a.width + x) * 3;
                out[0] = static_cast<std::uint8_t>((p & image->red_mask) >> Shift(image->red_mask));
                out[1] =
                    static_cast<std::uint8_t>((p & image->green_mask) >> Shift(image->green_mask));
                out[2] =
                    static_cast<std::uint8_t>((p & image->blue_mask) >> Shift(image->blue_mask));
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // Calls `done` every 100 ms until it holds or `seconds` pass.
    static bool WaitFor(double seconds, const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

  private:
    static int Shift(unsigned long mask) {
        int s = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++s;
        }
        return s;
    }

    ::Window Search(::Window at, const std::string& title) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, at, &root, &parent, &children, &count)) {
            return 0;
        }
        ::Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a{};
            if (XFetchName(display_, children[i], &name) && name) {
                if (title == name && XGetWindowAttributes(display_, children[i], &a) &&
                    a.map_state == IsViewable) {
                    found = children[i];
                }
                XFree(name);
            }
        }
        if (children) {
            XFree(children);
        }
        return found;
    }

    pid_t pid_ = -1;
    std::string name_;
    std::string why_;
    Display* display_ = nullptr;
};

}  // namespace testutil
