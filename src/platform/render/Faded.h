#pragma once
// Anything with an opacity of its own that a fade can drive without a colour:
// user-interface groups whose alpha applies to everything below them. Alpha
// fades prefer a Faded component of the object over a Colored one.
namespace platform {

class Faded {
  public:
    virtual ~Faded() = default;
    // The current opacity, 0 (transparent) to 1 (opaque).
    virtual float GetAlpha() const = 0;
    // Sets the opacity.
    virtual void SetAlpha(float alpha) = 0;
};

}  // namespace platform
