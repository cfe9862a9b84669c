#pragma once
// The scene chooser: the per-scene controller of the menus, the walkable
// park and the story episodes. When its scene starts it asks for 60 frames
// per second, sets the player's controls up for the mode stored under
// "VRMode", keeps the screen awake and, in an episode, ends the episode by
// loading "Black" 2 s after the episode's duration. Outside the menus the
// phone's back key leaves by ExitToMenu, unless something of the scene took
// the key first.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/input/BackKey.h"
#include "platform/movers/FirstPersonController.h"

class Wybieraj : public platform::Script {
  public:
    // The 3D mode's first-person control object.
    platform::Ref<platform::SceneObject> FPSControl;
    // The virtual stick of 3D mode.
    platform::Ref<platform::SceneObject> StickControl;
    // Walks and turns the 3D player from the stick and touches.
    platform::Ref<platform::FirstPersonController> FPSControllerModule;
    // True when "VRMode" held 1 as the scene started.
    bool VRMode = false;
    // Seconds of the current episode, once looked up (0 outside episodes).
    float time = 0.0f;
    // The object of the first character controller of the scene, found at start.
    platform::Ref<platform::SceneObject> FPSCharCon;

    // Loads "Black" at once, replacing the scene, without the scene loader
    // (so without loading image, delay or VR device change).
    void ExitToMenu();

    // The episode's end: EpisodeTime, then BlackDelay, then LoadBlack.
    platform::Routine EndSequence();
    // Waits `time` seconds.
    platform::Routine EpisodeTime();
    // Waits the 2 s between an episode's end and the black scene.
    platform::Routine BlackDelay();
    // Loads "Black" in the background and waits until it has loaded.
    platform::Routine LoadBlack();
    // The timed cave openings: the trigger "OpenRaptorCave" after 10 s and
    // "OpenTrexCave" after 30 s on the animator of "TerenZoox". Started only
    // by a scene that asks for it by name.
    platform::Routine OpenCaves();

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetUp3D();
    platform::BackKeyHandle back_;
};
