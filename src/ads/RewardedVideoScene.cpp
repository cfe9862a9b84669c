/*
 * On enabling, a coroutine requests the device change, lets one frame pass and then resets the
 * stereo cameras, while LoadMenu stands apart as an entry point bound by name.
 */
#include "ads/RewardedVideoScene.h"

#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

REGISTER_SCRIPT(RewardedVideoScene, field("confirmPanel", &RewardedVideoScene::confirmPanel),
                method("LoadMenu", &RewardedVideoScene::LoadMenu),
                routine("ResetCameras", &RewardedVideoScene::ResetCameras));

void RewardedVideoScene::OnEnable() {
    StartRoutine(ResetCameras());
}

Routine RewardedVideoScene::ResetCameras() {
    VRSettings::LoadDeviceByName("");
    // The cameras are listed only after this wait, so the reset works on those present one frame
    // after the device request.
    co_await NextFrame();
    // A copy: moving an object must not disturb the walk over the live list.
    std::vector<Camera*> cameras = Camera::All();
    for (Camera* camera : cameras) {
        if (camera->RendersToStereoEye()) {
            camera->Owner().SetLocalPosition(glm::vec3(0.0f));
            // glm's quaternion constructor takes w first, so this is the identity: no rotation.
            camera->Owner().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }
}

void RewardedVideoScene::LoadMenu() {
    SceneManager::Load("Menu");
}
