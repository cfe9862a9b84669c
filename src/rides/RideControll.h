#pragma once
// Starts a ride once per scene: its animated object (an animation controller
// is switched on, else the default clip plays) and its music, which is
// removed when the ride's animation has had its length.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class RideControll : public platform::Script {
  public:
    // Set by the first start; later starts do nothing.
    bool locked = false;
    // The ride's animated object.
    platform::Ref<platform::SceneObject> Anim;
    // The ride's music; may be empty.
    platform::Ref<platform::SceneObject> Muza;
    // Seconds the ride's animation lasts (computed at the start).
    float time = 0.0f;

    // Starts the ride, once per scene.
    void StartRide();
    // True from the start until the ride's animation has had its length
    // (`time` seconds of scaled game time), when its music is removed.
    bool Running() const;

  protected:
    // A ride run to its end counts as finished (PlayRecord) when the scene goes.
    void OnDisable() override;

  private:
    platform::Routine RemoveMusic(float after);
    // Scaled game time at which a started ride ends.
    double endsAt_ = 0.0;
};
