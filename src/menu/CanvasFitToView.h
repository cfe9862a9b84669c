#pragma once
// Keeps a world-space canvas whole in the flat screen's view: where the view
// is narrower than the canvas (a phone held upright), the canvas is drawn
// smaller about its centre until its width fits with a small margin, so its
// cards and arrows stay on the screen; where it fits it keeps its size. VR
// mode's eyes have a view of their own, so there it is left as it is.
#include <glm/glm.hpp>

#include "platform/core/Script.h"

class CanvasFitToView : public platform::Script {
  public:
    // The part of the view's width the canvas may take at most.
    float widthShare = 0.96f;

    // The canvas's size now, as a part of its size in the scene.
    float Fit() const { return fit_; }

  protected:
    void OnStart() override;
    void OnLateUpdate() override;

  private:
    glm::vec3 restScale_{1.0f};
    float fit_ = 1.0f;
};
