// The ride controller lives in a module above this one, so the start button
// reaches it as scene data does: the first component registered as
// "RideControll" (or derived from it) and its method "StartRide" by name.
#include "vr/VRBoardButton.h"

#include <string>

#include "ads/Advertising.h"
#include "frame/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineStatics.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "settings/AdvertisingSettings.h"
#include "vr/VR_Button.h"

using namespace platform;

namespace {

// The first component (enabled or not) of an active object, depth first, whose
// registered type is `wanted` or derives from it.
Component* FirstOfType(SceneObject& object, const TypeInfo& wanted) {
    if (!object.ActiveInHierarchy()) {
        return nullptr;
    }
    // Walked in place: a press by gaze on a ride should not build a list.
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        const TypeInfo* type = Registry::Find(typeid(*c));
        if (type && type->IsA(wanted)) {
            return c;
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        if (Component* c = FirstOfType(*object.Child(i), wanted)) {
            return c;
        }
    }
    return nullptr;
}

// The first component registered as `typeName` in the loaded scenes: the
// active scene first, then the long-lived objects.
Component* FindFirstOfTypeName(const char* typeName) {
    Engine* engine = Engine::TryCurrent();
    const TypeInfo* wanted = Registry::Find(typeName);
    if (!engine || !wanted) {
        return nullptr;
    }
    for (Scene* scene : engine->LoadedScenes()) {
        for (size_t i = 0; i < scene->RootCount(); ++i) {
            if (Component* c = FirstOfType(*scene->Root(i), *wanted)) {
                return c;
            }
        }
    }
    return nullptr;
}

}  // namespace

platform::Ref<platform::Component> VRBoardButton::startedRide;
REGISTER_ENGINE_STATICS(VRBoardButton::startedRide);

REGISTER_SCRIPT(VRBoardButton, field("type", &VRBoardButton::type),
                method("OnClick", &VRBoardButton::OnClick),
                method("StartPressed", &VRBoardButton::StartPressed),
                method("RestartPressed", &VRBoardButton::RestartPressed),
                method("MenuPressed", &VRBoardButton::MenuPressed));

void VRBoardButton::OnClick() {
    switch (type) {
        case VRButtonType::StartInCoasters:
            StartPressed();
            break;
        case VRButtonType::Restart:
            RestartPressed();
            break;
        case VRButtonType::Menu:
            MenuPressed();
            break;
    }
}

void VRBoardButton::StartPressed() {
    Component* ride = FindFirstOfTypeName("RideControll");
    if (!ride) {
        return;
    }
    const TypeInfo* type = Registry::Find(typeid(*ride));
    const MethodInfo* start = type ? type->FindMethod("StartRide") : nullptr;
    if (start) {
        std::string ignored;
        start->invoke(*ride, MethodArg{}, ignored);
        startedRide = ride;
    }
}

bool VRBoardButton::RideStarted() {
    return static_cast<bool>(startedRide);
}

void VRBoardButton::OnEnable() {
    restartUsable_ = -1;
    if (type == VRButtonType::Menu) {
        back_.Add(BackKey::kSceneExit, "VRBoardButton", [this] {
            MenuPressed();
            return true;
        });
    }
    ApplyRestartUsable();
}

void VRBoardButton::OnDisable() {
    back_.Clear();
}

void VRBoardButton::OnUpdate() {
    ApplyRestartUsable();
}

void VRBoardButton::ApplyRestartUsable() {
    if (type != VRButtonType::Restart) {
        return;
    }
    const int usable = RideStarted() ? 1 : 0;
    if (usable == restartUsable_) {
        return;
    }
    restartUsable_ = usable;
    if (auto* control = Owner().GetComponent<VR_Button>()) {
        control->SetInteractable(usable == 1);
    }
}

void VRBoardButton::RestartPressed() {
    if (zentik::AdvertisingSettings::interstitial_on_restart) {
        Advertising::ShowInterstitial(InterstitialSource::Restart);
    }
    SceneLoader::Load(SceneLoader::GetActiveSceneName(), 0.0f);
}

void VRBoardButton::MenuPressed() {
    if (zentik::AdvertisingSettings::interstitial_on_exit) {
        Advertising::ShowInterstitial(InterstitialSource::Exit);
    }
    SceneLoader::Load("Menu", 0.0f);
}
