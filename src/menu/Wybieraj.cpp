/*
 * Prepares a scene for the stored display mode and, where the scene has a known duration, ends it
 * after that time by loading "Black". OnStart reads the mode, switches the stick and walking
 * controls, keeps the screen awake and starts EndSequence. That routine waits, records the finish
 * and loads; ExitToMenu goes to the same scene at once, without the record. OpenCaves is a
 * timeline of its own, reached by its registered name.
 */
#include "menu/Wybieraj.h"

#include "settings/PlayRecord.h"

#include "menu/detail/MenuControls.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/movers/CharacterController.h"
#include "platform/render/Screen.h"
#include "vr/EpisodeDurations.h"

using namespace platform;

REGISTER_SCRIPT(Wybieraj, field("FPSControl", &Wybieraj::FPSControl),
                field("StickControl", &Wybieraj::StickControl),
                field("FPSControllerModule", &Wybieraj::FPSControllerModule),
                method("ExitToMenu", &Wybieraj::ExitToMenu),
                routine("EndSequence", &Wybieraj::EndSequence),
                routine("EpisodeTime", &Wybieraj::EpisodeTime),
                routine("BlackDelay", &Wybieraj::BlackDelay),
                routine("LoadBlack", &Wybieraj::LoadBlack),
                routine("OpenCaves", &Wybieraj::OpenCaves));

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}

}  // namespace

void Wybieraj::OnStart() {
    Screen::SetTargetFrameRate(60);
    VRMode = PreferenceStore::Current().GetInt("VRMode", 0) == 1;
    if (auto* controller = platform::SceneObject::FindFirstOfType<CharacterController>()) {
        FPSCharCon = &controller->Owner();
    }
    const std::string scene = SceneManager::ActiveName();
    if (VRMode) {
        // The VR menu keeps its stick for the viewer's own controls.
        if (scene != "MenuVR") {
            SetActive(StickControl, false);
        }
    } else {
        if (scene == "IslandPark") {
            // The lookup in OnStart may have found no controller, so the pointer is tested first.
            // Without one a warning is logged and the rest of the 3D setup still runs.
            if (auto* controller =
                    FPSCharCon ? FPSCharCon->GetComponent<CharacterController>() : nullptr) {
                controller->SetEnabled(true);
            } else {
                Log::Warning(
                    "Wybieraj: the scene \"IslandPark\" has no character controller "
                    "for the 3D player to walk with");
            }
        }
        SetUp3D();
    }
    Screen::SetSleepTimeout(Screen::NeverSleep);
    // The duration must be stored before the routine starts, because EpisodeTime reads it from the
    // field. A scene with no duration gets no timed end.
    if (auto duration = EpisodeDurations::Find(scene)) {
        time = *duration;
        StartRoutine(EndSequence());
    }
}

void Wybieraj::SetUp3D() {
    SetActive(FPSControl, true);
    if (FPSControllerModule) {
        FPSControllerModule->SetEnabled(true);
    }
    SetActive(StickControl, true);
}

void Wybieraj::OnEnable() {
    const std::string scene = SceneManager::ActiveName();
    // In the two menu scenes this script leaves the back key alone; elsewhere it leads to the same
    // place as ExitToMenu.
    if (scene != "Menu" && scene != "MenuVR") {
        back_.Add(BackKey::kSceneFallback, "Wybieraj", [this] {
            ExitToMenu();
            return true;
        });
    }
}

void Wybieraj::OnDisable() {
    back_.Clear();
}

void Wybieraj::ExitToMenu() {
    SceneManager::Load("Black");
}

Routine Wybieraj::EndSequence() {
    co_await EpisodeTime();
    co_await BlackDelay();
    // Runs only once both waits are over, so a ride left early is not recorded here. It comes
    // before the load so that the record does not depend on this routine outliving the scene
    // change.
    zentik::PlayRecord::Finished();
    co_await LoadBlack();
}

Routine Wybieraj::EpisodeTime() {
    co_await Wait(time);
}

Routine Wybieraj::BlackDelay() {
    co_await Wait(EpisodeDurations::kBlackDelay);
}

Routine Wybieraj::LoadBlack() {
    co_await SceneManager::LoadAsync("Black");
}

Routine Wybieraj::OpenCaves() {
    co_await Wait(10.0);
    menu::detail::SetTriggerOn("TerenZoox", "OpenRaptorCave");
    // This wait starts after the first trigger, so the second cave opens 30 seconds after the
    // routine began, not 20.
    co_await Wait(20.0);
    menu::detail::SetTriggerOn("TerenZoox", "OpenTrexCave");
}
