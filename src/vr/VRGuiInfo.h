#pragma once
// The walking guidance of VR mode: arrows that blink one after another to
// draw the gaze downwards, shown while the head is not yet looking down, and
// a hint text that says how to start or stop walking. The guidance dims
// after the second completed switch and ends for good after the fourth.
#include <memory>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

class VRGuiInfo : public platform::Script {
  public:
    platform::Color normal{1.0f, 1.0f, 1.0f, 1.0f};
    platform::Color darken{1.0f, 1.0f, 1.0f, 0.4f};
    platform::Color darkenDarker{1.0f, 1.0f, 1.0f, 0.12f};
    platform::Color normalInUse = normal;
    platform::Color darkenInUse = darken;
    // Step time of the arrow animation, seconds.
    float animationTime = 0.2f;
    // The hint text (a textured quad).
    platform::Ref<platform::MeshRenderer> text;
    // Whether the hint text blinks with the arrows.
    bool darkenText = false;
    std::shared_ptr<platform::Texture> lookToMove;
    std::shared_ptr<platform::Texture> lookToStop;
    // The arrows in animation order (at least three).
    std::vector<platform::Ref<platform::MeshRenderer>> arrows;
    bool arrowsStarted = false;
    // Completed switches seen so far.
    int switches = 0;

    // Blinks one arrow after another, `animationTime` seconds each, while
    // `arrowsStarted`, checking the arrows' visibility after each blink.
    platform::Routine ArrowsAnimation();
    // Counts one switch; `delay` seconds before the guidance is hidden for good.
    platform::Routine SwitchCounter(float delay);
    // Shows the arrows and the hint for a head whose camera quaternion has x = `x`.
    void CheckVisibility(float x);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnSwitch(bool isMoving);
    void ColorText(const platform::Color& c);
};
