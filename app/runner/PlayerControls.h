#pragma once
// The player's devices, turned into the game's pointer, head, stick and back
// key: the desktop window's (dinopark play) and the browser page's, which
// hands its touches over as the same window events.
//  - 3D mode: a press and release is a tap at that pixel (ScreenHit), a
//    resting pointer highlights what lies under it, a drag looks around
//    (turns the main camera), W A S D, the arrows or an on-screen stick push
//    the virtual stick;
//  - VR mode: pointer moves turn the head, the gaze is the view's centre (the
//    interface under it, else the gaze ray cast), a press is the viewer's
//    button;
//  - the back key goes to what the screen shows (BackKey.h: a prompt, a
//    panel, the scene's exit, the menu's "Quit?"); where nothing takes it,
//    the scene's usable "BackButton" is clicked, else the game is left;
//  - in VR mode the sideways keys turn the view (VRInput::SetTurnAxis).
#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/host/Window.h"

namespace runner {

class PlayerControls {
  public:
    // Applies one event; `quit` becomes true when the player leaves the game.
    void Handle(const platform::host::WindowEvent& e, platform::Engine& engine, bool& quit);
    // Once a frame, before the engine steps: the stick and, in VR mode, the
    // gaze on the interface at the view's centre.
    void Frame();
    // An on-screen stick's axes, each from -1 to 1 (0, 0 when let go); while
    // not centred they win over the keys.
    void SetStick(glm::vec2 axes);
    // The phone's back key (see above).
    void Back(bool& quit);

  private:
    void Key(platform::host::Key key, bool down, bool& quit);
    void Button(bool down, double x, double y);
    void Move(double x, double y);

    int up_ = 0, down_ = 0, left_ = 0, right_ = 0;
    glm::vec2 lastAxes_{0.0f};
    glm::vec2 stick_{0.0f};
    bool focused_ = true;
    bool minimised_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    double pressX_ = 0.0, pressY_ = 0.0;
    double lastX_ = 0.0, lastY_ = 0.0;
    bool hasLast_ = false;
    glm::vec3 head_{0.0f};
};

}  // namespace runner
