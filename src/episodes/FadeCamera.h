#pragma once
// Darkens the view through the colour of a full-screen image: opaque black at
// 1, transparent at 0. In "Epizode12" it ends the episode by itself (the image
// shows at 61.5 s, "Black" loads 3 s later); elsewhere it acts only when scene
// data or another script calls FadeOut, FadeAfterTime or fadeIN.
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Script.h"
#include "platform/ui/Image.h"

class FadeCamera : public platform::Script {
  public:
    // The full-screen image whose colour is driven; may be empty (fades then
    // only keep `color`).
    platform::Ref<platform::Image> img;
    // The last colour fadeIN applied.
    platform::Color color{0.0f, 0.0f, 0.0f, 0.0f};
    // Seconds of scaled game time Faduj waits before the end sequence.
    float time = 0.0f;

    // Tween handler: colour (0, 0, 0, val) onto `img`; val 0 (clear) to 1 (black).
    void fadeIN(float val);
    // From 3 s after the call, turns the image black over 2 s (exponential ease-in).
    void FadeOut();
    // Waits `time` seconds of scaled game time, then runs the end sequence.
    platform::Routine FadeAfterTime(float time);
    // Waits the field `time`, then runs the end sequence.
    platform::Routine Faduj();
    // Shows the image of this object, and 3 s later loads "Black".
    platform::Routine EndCor();
    // Loads "Black" in the background and waits for it.
    platform::Routine End();

    void OnStart() override;
};
