#pragma once
// Hit zones of a hunted dinosaur, bound in the scene: each writes its zone's
// word to the log.
#include "platform/core/Script.h"

class Hunt : public platform::Script {
  public:
    void Head();
    void Heart();
    void Body();
};
