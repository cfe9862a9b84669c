// The order of the switch is what a phone's VR runtime needs: the rigs swap
// first, the device is asked only after three end-of-frame waits, the
// runtime is enabled one frame after the device, and the scene components
// follow last. Each component step looks its component up on its own and a
// missing one skips only that step, so OnFinishedCameraSetup is always
// raised exactly once per switch.
#include "vr/VR_Park.h"

#include "frame/CUtils.h"
#include "frame/SceneLoader.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/vr_runtime/ControllerInput.h"
#include "platform/vr_runtime/DesktopEmulator.h"
#include "platform/vr_runtime/GazePhysicsRaycaster.h"
#include "platform/vr_runtime/GazeReticle.h"
#include "platform/vr_runtime/SampleInputManager.h"
#include "platform/vr_runtime/SampleSceneManager.h"
#include "platform/vr_runtime/VRHeadset.h"
#include "platform/vr_runtime/VRSettings.h"

using namespace platform;

Notification<> VR_Park::OnFinishedCameraSetup;

REGISTER_SCRIPT(VR_Park, field("PlayerVR", &VR_Park::PlayerVR),
                field("Player3D", &VR_Park::Player3D), method("ExitToMenu", &VR_Park::ExitToMenu),
                method("CallAllScripts", &VR_Park::CallAllScripts),
                routine("SetupVR", &VR_Park::SetupVR), routine("Setup3D", &VR_Park::Setup3D));

namespace {

void SetObjectActive(const Ref<SceneObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

template <class T>
void EnableFirst(bool status) {
    if (T* component = SceneObject::FindFirstOfType<T>(true)) {
        component->SetEnabled(status);
    }
}

}  // namespace

void VR_Park::OnEnable() {
    if (CUtils::IsVR()) {
        StartRoutine(SetupVR());
    } else {
        StartRoutine(Setup3D());
    }
}

void VR_Park::ExitToMenu() {
    SceneLoader::Load("Menu", 0.0f);
}

Routine VR_Park::SetupVR() {
    SetObjectActive(Player3D, false);
    SetObjectActive(PlayerVR, true);
    co_await EndOfFrame();
    co_await EndOfFrame();
    co_await EndOfFrame();
    VRSettings::LoadDeviceByName("cardboard");
    co_await EndOfFrame();
    VRSettings::SetEnabled(true);
    co_await EndOfFrame();
    HideStick();
    CallAllScripts(true);
}

Routine VR_Park::Setup3D() {
    SetObjectActive(PlayerVR, false);
    SetObjectActive(Player3D, true);
    co_await EndOfFrame();
    VRSettings::LoadDeviceByName("");
    co_await EndOfFrame();
    CallAllScripts(false);
}

void VR_Park::HideStick() {
    SceneObject* rig = Player3D.Get();
    if (!rig) {
        return;
    }
    for (size_t i = 0; i < rig->ChildCount(); ++i) {
        SceneObject* child = rig->Child(i);
        if (child->Name() != "MobileSingleStickControl") {
            continue;
        }
        child->SetActive(false);
        if (auto* canvas = child->GetComponent<Canvas>()) {
            canvas->SetEnabled(false);
        }
        if (auto* raycaster = child->GetComponent<GraphicRaycaster>()) {
            raycaster->SetEnabled(false);
        }
    }
}

void VR_Park::CallAllScripts(bool status) {
    EnableFirst<GazePhysicsRaycaster>(status);
    if (auto* reticle = SceneObject::FindFirstOfType<GazeReticle>(true)) {
        reticle->Owner().SetActive(status);
    }
    EnableFirst<VRHeadset>(status);
    EnableFirst<DesktopEmulator>(status);
    EnableFirst<ControllerInput>(status);
    if (auto* input = SceneObject::FindFirstOfType<SampleInputManager>(true)) {
        input->SetEnabled(status);
        input->Owner().SetActive(status);
    }
    EnableFirst<SampleSceneManager>(status);
    OnFinishedCameraSetup.Raise();
}
