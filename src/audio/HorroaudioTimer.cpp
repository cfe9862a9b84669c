#include "audio/HorroaudioTimer.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"

using namespace platform;

REGISTER_SCRIPT(HorroaudioTimer, field("AudioFile", &HorroaudioTimer::AudioFile),
                field("timer", &HorroaudioTimer::timer),
                field("StartTime", &HorroaudioTimer::StartTime),
                field("enterd", &HorroaudioTimer::enterd));

namespace {
// StartTime is kept in float seconds: a frame that lies exactly `timer`
// after it must not miss by a rounding step.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void HorroaudioTimer::OnStart() {
    StartTime = Time::Seconds();
}

void HorroaudioTimer::OnUpdate() {
    AudioSource* source = AudioFile.Get();
    if (!source) {
        if (!enterd) {
            told_.Warn("AudioFile",
                       "HorroaudioTimer on " + Owner().Path() + ": AudioFile is not set, no sound");
        }
        return;
    }
    if (source->IsPlaying()) {
        return;
    }
    if (!enterd && Time::SecondsPrecise() - StartTime + kTimeEpsilon >= timer) {
        enterd = true;
        source->Play();
    }
}
