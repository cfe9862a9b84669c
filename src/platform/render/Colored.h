#pragma once
// Anything with a colour a fade can drive: renderers (their material's
// "_Color") and user-interface graphics (images, texts). Colour tweens and
// alpha fades look for the first component of an object that is Colored.
#include "platform/core/Color.h"

namespace platform {

class Colored {
  public:
    virtual ~Colored() = default;
    // The current colour, components 0 to 1.
    virtual Color GetColor() const = 0;
    // Sets the colour; shows on the trace as the implementer's colour event.
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace platform
