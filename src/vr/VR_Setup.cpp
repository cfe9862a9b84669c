/*
 * Applies the stored "VRMode" once, when the script starts; a missing value counts as 3D. Setup
 * starts SetupVR or Setup3D as a routine of its own and does not wait for it, so the scene
 * components switch while the device change is still under way. Components that are not found are
 * skipped.
 */
#include "vr/VR_Setup.h"

#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/VRSettings.h"
#include "vr/VR_Move.h"
#include "vr/VR_WalkCanvas.h"
#include "vr/detail/StereoCameras.h"

using namespace platform;

namespace Quillon::VR {

REGISTER_COMPONENT_AS(VR_Setup, "VR_Setup", field("_isVR", &VR_Setup::_isVR),
                      routine("Setup", &VR_Setup::Setup), routine("SetupVR", &VR_Setup::SetupVR),
                      routine("Setup3D", &VR_Setup::Setup3D));

void VR_Setup::OnStart() {
    StartRoutine(Setup());
}

Routine VR_Setup::Setup() {
    _isVR = PreferenceStore::Current().GetInt("VRMode", 0) == 1;
    co_await EndOfFrame();
    StartRoutine(_isVR ? SetupVR() : Setup3D());
    if (auto* raycaster = SceneObject::FindFirstOfType<GazePhysicsRaycaster>(true)) {
        raycaster->SetEnabled(_isVR);
    }
    // The reticle is switched by its whole object, the raycaster only as a component.
    if (auto* reticle = SceneObject::FindFirstOfType<GazeReticle>(true)) {
        reticle->Owner().SetActive(_isVR);
    }
    if (auto* move = SceneObject::FindFirstOfType<VR_Move>(true)) {
        move->SetEnabled(_isVR);
    }
    if (auto* canvas = SceneObject::FindFirstOfType<VR_WalkCanvas>(true)) {
        canvas->Owner().SetActive(_isVR);
    }
}

Routine VR_Setup::SetupVR() {
    // If the device is already loaded, the enabled state is left as it was.
    if (VRSettings::LoadedDeviceName() != "cardboard") {
        VRSettings::LoadDeviceByName("cardboard");
        co_await NextFrame();
        VRSettings::SetEnabled(true);
    }
}

Routine VR_Setup::Setup3D() {
    // Without a loaded "cardboard" the cameras are not touched.
    if (VRSettings::LoadedDeviceName() == "cardboard") {
        VRSettings::LoadDeviceByName("");
        co_await NextFrame();
        vr::detail::ResetStereoCameras();
    }
}

}  // namespace Quillon::VR
