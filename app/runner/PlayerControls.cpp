/*
 * Turns window events into the game's input. Handle routes each event as it comes: keys set
 * direction flags, the mouse drives the touch pointer and the main camera, or in VR the viewer's
 * button and the head, and focus and minimising pause the engine. Frame then passes the key
 * directions to the virtual stick and, in VR, aims the gaze, so it belongs after a frame's events
 * and before the engine's step.
 */
#include "app/runner/PlayerControls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/BackKey.h"
#include "platform/input/ScreenHit.h"
#include "platform/movers/VirtualStick.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/VRInput.h"
#include "platform/vr_runtime/VRSettings.h"

namespace runner {

namespace {

using platform::host::Key;
using platform::host::WindowEvent;

// Degrees the view turns per pixel the mouse moves.
constexpr float kDegreesPerPixel = 0.2f;
// Pixels a pressed mouse may move and still click.
constexpr double kClickSlop = 6.0;

bool IsInterface(const platform::SceneObject* object) {
    return object && object->GetComponent<platform::Graphic>();
}

}  // namespace

// Sets quit but never clears it, so the caller must start it at false.
void PlayerControls::Handle(const WindowEvent& e, platform::Engine& engine, bool& quit) {
    switch (e.kind) {
        case WindowEvent::Kind::Key:
            Key(e.key, e.down, quit);
            break;
        case WindowEvent::Kind::MouseButton:
            if (e.button == 0) {
                Button(e.down, e.x, e.y);
            }
            break;
        case WindowEvent::Kind::MouseMove:
            Move(e.x, e.y);
            break;
        case WindowEvent::Kind::Focus:
            focused_ = e.down;
            // Focus and minimise arrive as separate events, so both flags are kept: a window that
            // gains focus while still minimised stays paused.
            engine.SetApplicationPaused(!focused_ || minimised_);
            break;
        case WindowEvent::Kind::Minimise:
            minimised_ = e.down;
            engine.SetApplicationPaused(!focused_ || minimised_);
            break;
        case WindowEvent::Kind::Resize:
            // An empty size is dropped, so the hit tests keep the last usable screen size.
            if (e.width > 0 && e.height > 0) {
                platform::Screen::SetSize(e.width, e.height);
            }
            break;
        case WindowEvent::Kind::Close:
            quit = true;
            break;
    }
}

void PlayerControls::Frame() {
    if (platform::VirtualStick* stick = platform::VirtualStick::Active()) {
        // Opposite keys held together cancel: left and right both at 1 give 0.
        glm::vec2 axes(static_cast<float>(right_ - left_), static_cast<float>(up_ - down_));
        // The stick hears only of changes; a key held down is not sent again each frame.
        if (axes != lastAxes_) {
            stick->SetAxes(axes);
            lastAxes_ = axes;
        }
    }
    if (platform::VRSettings::IsVRActive()) {
        // In VR the sideways keys turn the view (the stick is hidden there).
        platform::VRInput::SetTurnAxis(static_cast<float>(right_ - left_));
        glm::vec2 screen(platform::Screen::Width(), platform::Screen::Height());
        // Half the size is the view's centre: 1280 x 720 is tested at (640, 360).
        platform::SceneObject* hit = platform::ScreenHit::At(screen * 0.5f, screen);
        // The interface has no colliders for the gaze's ray: it is
        // pointed at here; anything else is left to the ray cast.
        platform::VRInput::SetGazeTarget(IsInterface(hit) ? hit : nullptr);
    }
}

void PlayerControls::SetStick(glm::vec2 axes) {
    stick_ = axes;
}

void PlayerControls::Key(platform::host::Key key, bool down, bool& quit) {
    // The letter and the arrow of a direction share one flag, so the latest event of either
    // decides it.
    int v = down ? 1 : 0;
    switch (key) {
        case Key::W:
        case Key::Up:
            up_ = v;
            break;
        case Key::S:
        case Key::Down:
            down_ = v;
            break;
        case Key::A:
        case Key::Left:
            left_ = v;
            break;
        case Key::D:
        case Key::Right:
            right_ = v;
            break;
        case Key::Escape:
            if (down) {
                Back(quit);
            }
            break;
        case Key::Other:
            break;
    }
}

void PlayerControls::Back(bool& quit) {
    if (platform::BackKey::Press()) {
        return;
    }
    // Nothing on the screen takes the key: the scene's back button, as
    // before the scripts said what the key does, else leave.
    platform::SceneObject* back = platform::SceneObject::Find("BackButton");
    auto* button = back ? back->GetComponent<platform::Button>() : nullptr;
    // A hidden or disabled button counts as none, and the key then leaves the game.
    if (button && button->IsActiveAndEnabled() && button->IsInteractable()) {
        button->Click();
    } else {
        quit = true;
    }
}

void PlayerControls::Button(bool down, double x, double y) {
    if (platform::VRSettings::IsVRActive()) {
        down ? platform::VRInput::PressButton() : platform::VRInput::ReleaseButton();
        return;
    }
    auto& touch = platform::Pointer::Touch();
    if (down) {
        pressed_ = true;
        dragging_ = false;
        pressX_ = x;
        pressY_ = y;
        glm::vec2 screen(platform::Screen::Width(), platform::Screen::Height());
        // The pointer moves first, so the press lands on what lies under this pixel even when no
        // move event came before it.
        touch.MoveTo(platform::ScreenHit::At(glm::vec2(x, y), screen));
        touch.Press();
    } else if (pressed_) {
        pressed_ = false;
        touch.Release();
    }
}

void PlayerControls::Move(double x, double y) {
    // The first move has nothing to be measured from and counts as zero, which keeps the view from
    // jumping.
    double dx = hasLast_ ? x - lastX_ : 0.0;
    double dy = hasLast_ ? y - lastY_ : 0.0;
    lastX_ = x;
    lastY_ = y;
    hasLast_ = true;
    if (platform::VRSettings::IsVRActive()) {
        head_.y += static_cast<float>(dx) * kDegreesPerPixel;
        // Pitch stops at 85 degrees either way, short of straight up or down; yaw is free. A move
        // of 50 pixels turns 10 degrees.
        head_.x = std::clamp(head_.x + static_cast<float>(dy) * kDegreesPerPixel, -85.0f, 85.0f);
        platform::VRInput::SetHeadPose(head_);
        return;
    }
    // The distance is the sum of both axes: 3 across and 3 down is 6 and still a click, 3 and 4 is
    // 7 and a drag.
    if (pressed_ && !dragging_ && std::abs(x - pressX_) + std::abs(y - pressY_) > kClickSlop) {
        // A drag looks around: the press becomes no click.
        dragging_ = true;
        platform::Pointer::Touch().MoveTo(nullptr);
    }
    if (dragging_) {
        if (platform::Camera* camera = platform::Camera::Main()) {
            glm::vec3 euler = camera->Owner().LocalEulerAngles();
            euler.y += static_cast<float>(dx) * kDegreesPerPixel;
            // Angles above 180 are brought below zero before the clamp: 350 becomes -10, where the
            // clamp alone would throw the view to 85.
            float pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
            euler.x = std::clamp(pitch + static_cast<float>(dy) * kDegreesPerPixel, -85.0f, 85.0f);
            euler.z = 0.0f;
            camera->Owner().SetLocalEulerAngles(euler);
        }
    } else if (!pressed_) {
        glm::vec2 screen(platform::Screen::Width(), platform::Screen::Height());
        platform::Pointer::Touch().MoveTo(platform::ScreenHit::At(glm::vec2(x, y), screen));
    }
}

}  // namespace runner
