/*
 * Resolves the knocking object and its audio source on every state exit, folding both lookups into
 * one pointer so a single null check covers either being absent.
 */
#include "episodes/StukPuk.h"

#include "platform/animation/StateHookRegistration.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using namespace platform;

REGISTER_STATE_HOOK(StukPuk);

void StukPuk::OnLeft(Animator&, const StateInfo&, int) {
    SceneObject* knock = SceneObject::Find("StukPuk");
    auto* source = knock ? knock->GetComponent<AudioSource>() : nullptr;
    if (!source) {
        Log::Debug("Audio Source Not Found ");
        return;
    }
    source->Play();
}
