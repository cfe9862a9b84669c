/*
 * Queues the whole footstep schedule as delayed tweens at the start, so no later code has to watch
 * the time. Each tween shakes the object and, as it begins, starts the impact routine named in its
 * row. Those routines share Impact, which sets clip and volume on the object's single audio
 * source.
 */
#include "episodes/ShakeCamera.h"

#include <array>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/tween/Tween.h"

using namespace platform;

REGISTER_SCRIPT(ShakeCamera, field("impact1", &ShakeCamera::impact1),
                field("impact3", &ShakeCamera::impact3), field("impact4", &ShakeCamera::impact4),
                field("impact5", &ShakeCamera::impact5),
                routine("krokimpact1", &ShakeCamera::krokimpact1),
                routine("krokimpact3", &ShakeCamera::krokimpact3),
                routine("krokimpact4", &ShakeCamera::krokimpact4),
                routine("krokimpact5", &ShakeCamera::krokimpact5));

namespace {

// These four strings must match the routine names registered above, since the tweens start the
// impacts by name.
constexpr const char* k1 = "krokimpact1";
constexpr const char* k3 = "krokimpact3";
constexpr const char* k4 = "krokimpact4";
constexpr const char* k5 = "krokimpact5";

// One footstep: start in seconds after the first frame, peak rotation in
// degrees about the own x axis, and the impact routine started as it begins.
// Single precision, as scene time is (row 9 starts at 164.6 s, not 164.5 s).
struct Shake {
    float start;
    float amplitude;
    const char* impact;
};

// The size must equal the number of rows: too few rows would compile and leave zeroed entries with
// a null impact. Starts are at least 1 s apart, so one-second shakes follow each other without
// overlapping.
constexpr std::array<Shake, 51> kSchedule{{
    // The first approach.
    {140.0f, 0.05f, k1},
    {142.5f, 0.07f, k1},
    {144.5f, 0.1f, k1},
    {146.5f, 0.13f, k1},
    {149.5f, 0.15f, k1},
    {152.5f, 0.17f, k1},
    {156.5f, 0.2f, k1},
    {160.5f, 0.23f, k1},
    {164.6f, 0.25f, k1},
    {168.5f, 0.27f, k1},
    {173.0f, 0.3f, k3},
    {177.0f, 0.35f, k3},
    {180.0f, 0.5f, k3},
    {184.0f, 0.6f, k4},
    {187.0f, 0.8f, k4},
    {190.0f, 1.0f, k5},
    {192.5f, 1.2f, k5},
    {195.0f, 1.0f, k5},
    {199.0f, 0.5f, k4},
    {200.5f, 0.5f, k3},
    // The second run, a step every second or so, to the curtain.
    {408.5f, 0.5f, k3},
    {409.5f, 0.5f, k3},
    {410.5f, 0.25f, k1},
    {411.5f, 0.25f, k1},
    {412.5f, 0.25f, k1},
    {413.5f, 0.25f, k1},
    {414.5f, 0.25f, k1},
    {415.5f, 0.25f, k1},
    {416.5f, 0.3f, k1},
    {417.5f, 0.3f, k1},
    {418.5f, 0.3f, k1},
    {419.5f, 0.3f, k1},
    {420.5f, 0.3f, k1},
    {421.5f, 0.35f, k1},
    {422.5f, 0.35f, k1},
    {423.5f, 0.35f, k1},
    {424.5f, 0.4f, k3},
    {425.5f, 0.4f, k3},
    {426.5f, 0.4f, k3},
    {427.5f, 0.45f, k3},
    {428.5f, 0.45f, k3},
    {430.0f, 0.5f, k4},
    {431.0f, 0.5f, k4},
    {432.0f, 0.5f, k4},
    {433.0f, 0.5f, k4},
    {436.0f, 0.5f, k4},
    {437.5f, 0.5f, k4},
    {438.5f, 0.5f, k4},
    {440.5f, 0.7f, k5},
    {442.0f, 0.7f, k5},
    {443.5f, 0.7f, k5},
}};

// Seconds each shake lasts.
constexpr float kShakeSeconds = 1.0f;

}  // namespace

void ShakeCamera::OnStart() {
    for (const Shake& shake : kSchedule) {
        // The first row, for example, waits 140 s, then shakes by up to 0.05 degrees while
        // krokimpact1 plays impact1 at volume 0.2.
        Tween::ShakeRotation(
            &Owner(), {shake.amplitude, 0.0f, 0.0f},
            {.duration = kShakeSeconds, .delay = shake.start, .onStart = shake.impact});
    }
}

// Loudness depends on the routine, not on the row's amplitude: the steps of 1.0 and 1.2 degrees
// both use krokimpact5 and so volume 1.0.
Routine ShakeCamera::krokimpact1() {
    return Impact(impact1, 0.2f);
}
Routine ShakeCamera::krokimpact3() {
    return Impact(impact3, 0.4f);
}
Routine ShakeCamera::krokimpact4() {
    return Impact(impact4, 0.7f);
}
Routine ShakeCamera::krokimpact5() {
    return Impact(impact5, 1.0f);
}

Routine ShakeCamera::Impact(const AudioClip* clip, float volume) {
    co_await Wait(0.0);
    auto* source = GetComponent<AudioSource>();
    if (!source) {
        // The flag is shared by the four impact routines, so a missing source is reported once and
        // not at each step.
        if (!toldNoSource_) {
            toldNoSource_ = true;
            Log::Warning("ShakeCamera on " + Owner().Path() +
                         ": no audio source, the impacts are not heard");
        }
        co_return;
    }
    // Clip and volume stay on the source after an impact, so both are set each time before Play.
    source->clip = clip;
    source->volume = volume;
    source->Play();
}
