#pragma once
// A trigger volume that steers a flying reptile: it either sends it to
// `waypoint` or, with `changeWaypoint` off, lets it take off along its route.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class PteroFollow : public platform::Script {
  public:
    // Has a WalkForwardPteroAirplane.
    platform::Ref<platform::SceneObject> ptero;
    bool changeWaypoint = false;
    // Index of the route point to head for.
    int waypoint = 0;

    void OnTriggerEnter(platform::Collider& other) override;
};
