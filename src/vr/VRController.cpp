/*
 * Plays a one-object ride and leads back out of VR. StartRide plays the clip, shows the music
 * object and leaves its removal to a timed routine, while ExitToMenu hands the exit to BackToMenu,
 * which needs more than one frame.
 */
#include "vr/VRController.h"

#include "frame/SceneLoader.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Registry.h"
#include "platform/render/Screen.h"
#include "platform/vr_runtime/VRSettings.h"
#include "vr/detail/StereoCameras.h"

using namespace platform;

REGISTER_SCRIPT(VRController, field("Anim", &VRController::Anim),
                field("Muza", &VRController::Muza), method("StartRide", &VRController::StartRide),
                method("ExitToMenu", &VRController::ExitToMenu),
                routine("BackToMenu", &VRController::BackToMenu));

void VRController::OnStart() {
    Screen::SetSleepTimeout(Screen::NeverSleep);
}

void VRController::ResetCameras() {
    vr::detail::ResetStereoCameras();
}

void VRController::StartRide() {
    if (started_) {
        SceneLoader::Load(SceneLoader::GetActiveSceneName(), 0.0f);
        return;
    }
    started_ = true;
    // Stays 0 when no clip plays, so the music shown below is then removed after a zero wait.
    float length = 0.0f;
    if (Anim) {
        if (auto* player = Anim->GetComponent<ClipPlayer>(); player && player->Play()) {
            length = player->DefaultClip()->Length();
        }
    }
    if (Muza) {
        Muza->SetActive(true);
        StartRoutine(RemoveMusic(length));
    }
}

Routine VRController::RemoveMusic(float after) {
    co_await Wait(after);
    // The object may have gone during the wait, so the reference is tested again.
    if (Muza) {
        SceneObject::Destroy(Muza.Get());
    }
}

void VRController::ExitToMenu() {
    StartRoutine(BackToMenu());
}

Routine VRController::BackToMenu() {
    VRSettings::LoadDeviceByName("");
    // Gives the device change a frame before the cameras are reset and the scene is left.
    co_await NextFrame();
    ResetCameras();
    SceneLoader::Load("Menu", 0.0f);
}
