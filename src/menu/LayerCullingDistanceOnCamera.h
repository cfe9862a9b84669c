#pragma once
// The per-layer draw distances of a scene, handed to the scene's first
// camera each time a display-mode switch finishes (VR_Park's
// OnFinishedCameraSetup), when the mode's rig and camera are the ones that
// will draw. Dinosaurs, plants, props and trees are written in that order,
// so a later entry for the same layer wins; every other layer is drawn up
// to the far plane.
//
// It lives with the menu scripts rather than with the other performance
// scripts of the frame because the switch it listens to belongs to the
// display-mode scripts, above the frame.
#include <array>

#include "menu/LayerDrawDistance.h"
#include "platform/core/Script.h"
#include "platform/render/Camera.h"

class LayerCullingDistanceOnCamera : public platform::Script {
  public:
    LayerDrawDistance dinosaurs{11, 200.0f};
    LayerDrawDistance plants{12, 200.0f};
    LayerDrawDistance props{13, 200.0f};
    LayerDrawDistance trees{14, 200.0f};
    // The distances handed to the camera, indexed by layer.
    std::array<float, platform::Camera::kLayerCount> distances{};

    // Writes the four entries into `distances` and sets them on the scene's first camera.
    void ApplyDistances();

    void OnEnable() override;
    void OnDisable() override;
};
