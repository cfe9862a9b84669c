#pragma once
// Keeps a phone's drawing load down on the camera it sits on: dinosaurs and
// plants are drawn up to 80 m, props up to 110 m, everything else up to the
// far plane, distances measured as straight lines from the camera.
#include "platform/core/Script.h"

class CameraCullingDistance : public platform::Script {
  public:
    void OnStart() override;
};
