/*
 * Fetches the source from the animator's object at every entry and keeps no state, whichever state
 * or layer was entered.
 */
#include "audio/DinoSoundController.h"

#include "platform/animation/Animator.h"
#include "platform/animation/StateHookRegistration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"

using namespace platform;

REGISTER_STATE_HOOK(DinoSoundController);

void DinoSoundController::OnEntered(Animator& animator, const StateInfo& /*state*/, int /*layer*/) {
    if (auto* source = animator.Owner().GetComponent<AudioSource>()) {
        source->Play();
    }
}
