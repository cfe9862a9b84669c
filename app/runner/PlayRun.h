#pragma once
// `dinopark play`: the game in a desktop window, in real time at the
// display's rate. The player's devices stand in for a phone's:
//  - 3D mode: a click is a tap at that pixel (ScreenHit), the resting mouse
//    highlights what lies under it, a drag looks around (turns the main
//    camera), W A S D or the arrows push the virtual stick;
//  - VR mode: the mouse turns the head, the gaze is the view's centre (the
//    interface under it, else the gaze ray cast), the reticle dwells as on a
//    phone, the left button is the viewer's button;
//  - Esc is the phone's back key: it clicks the scene's usable "BackButton",
//    and where there is none it leaves the game, as a phone's back key does;
//  - losing focus or minimising pauses the application as a phone's
//    background does; closing the window (or --seconds running out) quits in
//    order: the preferences are saved and the engine ends.
#include "app/runner/CommandLine.h"

namespace runner {

// Runs the play command; 0 after an orderly quit, 2 on bad input or when no
// window with OpenGL ES 3.0 can be had.
int PlayCommand(const RunOptions& options);

}  // namespace runner
