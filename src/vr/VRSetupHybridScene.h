#pragma once
// The per-scene controller of ride and episode scenes that serve both modes
// with one set of objects: switches the player's controls and the runtime's
// scene components to "PrefVRMode" (it leaves the VR device alone), ends an
// episode 2 s after its duration by loading "Black", and leaves for the menu.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"
#include "platform/movers/FirstPersonController.h"
#include "platform/vr_runtime/ControllerInput.h"
#include "platform/vr_runtime/DesktopEmulator.h"
#include "platform/vr_runtime/SampleInputManager.h"
#include "platform/vr_runtime/SampleSceneManager.h"
#include "platform/vr_runtime/VRHeadset.h"
#include "vr/VR_Canvas.h"

class VRSetupHybridScene : public platform::Script {
  public:
    // The touch joystick of 3D mode.
    platform::Ref<platform::SceneObject> mobileJoystic;
    // Walks and turns the player in 3D mode; may be empty.
    platform::Ref<platform::FirstPersonController> firstPersonController;
    // The stored mode, read at creation.
    bool VRMode = false;
    // Found at creation; each may be empty.
    platform::Ref<platform::VRHeadset> vrHeadset;
    platform::Ref<platform::DesktopEmulator> vrEmulator;
    platform::Ref<platform::ControllerInput> vrControllerInput;
    platform::Ref<platform::SampleInputManager> vrInputManager;
    platform::Ref<platform::SampleSceneManager> vrSceneManager;
    platform::Ref<Quillon::VR::VR_Canvas> vrCanvas;

    // Asks for the exit interstitial when the remote switch allows it, then
    // loads "Menu" through the scene loader. Also the phone's back key while
    // the controller is enabled.
    void ExitToMenu();
    // Switches the controls and components for mode `vr` (true = VR).
    void SetControllers(bool vr);
    // Waits `duration` + 2 s, then loads "Black" in the background.
    platform::Routine EpisodeEnd(float duration);
    // The timed cave openings ("OpenRaptorCave" after 10 s, "OpenTrexCave"
    // after 30 s on "TerenZoox"); nothing starts them unless a scene does.
    platform::Routine OpenCaves();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::BackKeyHandle back_;
};
