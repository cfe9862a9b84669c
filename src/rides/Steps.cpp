/*
 * Plays the audio source on its own object when a collider enters; without a source nothing
 * sounds.
 */
#include "rides/Steps.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"

using namespace platform;

REGISTER_SCRIPT(Steps);

void Steps::OnTriggerEnter(Collider& /*other*/) {
    if (auto* source = GetComponent<AudioSource>()) {
        source->Play();
    }
}
