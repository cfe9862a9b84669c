#pragma once
// Plays the pterosaur flight movie full-screen over black: no controls, a
// touch does not stop it, and the picture keeps its own size.
#include "platform/core/Script.h"

class PlayMovie : public platform::Script {
  public:
    // Bound to a control.
    void PlayPteroFlyMovie();
};
