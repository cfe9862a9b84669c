#pragma once
// A VR scene's helper: keeps the screen awake, and offers a one-object ride
// start (its animation and music, a second start reloads the scene) and a
// way back to the menu that leaves VR first.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class VRController : public platform::Script {
  public:
    // The object whose default clip the ride plays; may be empty.
    platform::Ref<platform::SceneObject> Anim;
    // The ride's music object, shown while the ride's clip plays; may be empty.
    platform::Ref<platform::SceneObject> Muza;

    // Plays the ride; a second call reloads the scene.
    void StartRide();
    // Unloads the VR device, resets the stereo cameras and loads "Menu".
    platform::Routine BackToMenu();
    // Starts BackToMenu.
    void ExitToMenu();
    // Puts every stereo camera back at its parent's origin.
    static void ResetCameras();

    void OnStart() override;

  private:
    platform::Routine RemoveMusic(float after);
    bool started_ = false;
};
