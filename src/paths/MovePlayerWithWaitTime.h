#pragma once
// A one-way route with a wait before each leg: the object waits timers[i]
// seconds, then goes to positions[i] at speed[i], and so on; within 0.5 m of
// the last point it stops for good (`finish`). Setting `finish` from outside
// holds it still; clearing it lets it go on.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class MovePlayerWithWaitTime : public platform::Script {
  public:
    // Turn toward the point while moving.
    bool lookAt = false;
    // The route, in order.
    std::vector<platform::Ref<platform::SceneObject>> positions;
    // Seconds to wait before leaving for point i.
    std::vector<float> timers;
    // Metres per second toward point i.
    std::vector<float> speed;
    // Index of the point it heads for.
    int currWaypoint = 0;
    // The route is done, or the object is held still.
    bool finish = false;
    // Largest turn per frame, degrees.
    float rotationSpeed = 0.0f;
    // Seconds of wait left before moving on.
    float waitTime = 0.0f;

    // A point within this many metres counts as reached.
    static constexpr float kReachDistance = 0.5f;

    void OnStart() override;
    void OnUpdate() override;

  private:
    float TimerAt(int index) const;
};
