#include "platform/vr_runtime/VRInput.h"

#include "platform/ui/Pointer.h"
#include "platform/vr_runtime/detail/GazeSystem.h"

namespace platform {

void VRInput::SetHeadPose(const glm::vec3& pitchYawRoll) {
    detail::GazeSystem::Get().headPose = pitchYawRoll;
}

glm::vec3 VRInput::HeadPose() {
    return detail::GazeSystem::Get().headPose;
}

void VRInput::SetGazeTarget(SceneObject* target) {
    detail::GazeSystem::Get().gazeTarget = target;
}

SceneObject* VRInput::GazeTarget() {
    return detail::GazeSystem::Get().gazeTarget.Get();
}

void VRInput::Update() {
    detail::GazeSystem::Get().Update();
}

void VRInput::PressButton() {
    detail::GazeSystem::Get().ButtonDown(true);
    Pointer::Gaze().Press();
}

void VRInput::ReleaseButton() {
    detail::GazeSystem& system = detail::GazeSystem::Get();
    if (system.HoldRecentered()) {
        // A hold that recentred is no press of what the gaze rests on: the
        // pointer lets go of it first, so the release clicks nothing.
        Pointer::Gaze().MoveTo(nullptr);
    }
    system.ButtonDown(false);
    Pointer::Gaze().Release();
}

void VRInput::Recenter() {
    detail::GazeSystem::Get().Recenter();
}

void VRInput::SetTurnAxis(float x) {
    detail::GazeSystem::Get().turnAxis = x;
}

float VRInput::ViewYawOffset() {
    return detail::GazeSystem::Get().YawOffset();
}

}  // namespace platform
