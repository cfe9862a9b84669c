#pragma once
// A flying patrol with a speed per leg: while `start` is set the flyer goes
// from point to point of `Target` in a loop, each leg at its own speed, and
// turns to face the player.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class WalkForwardPteroAirplane : public platform::Script {
  public:
    // It flies only while true.
    bool start = false;
    // Metres per second of this frame; rewritten every frame from the legs.
    float speed = 0.0f;
    // Leg speeds, metres per second: toward point 0 s2, point 1 s1, point 2
    // s3, any later point s7 (s4 to s6 are kept for the scenes that set them).
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f, s5 = 0.0f, s6 = 0.0f, s7 = 0.0f;
    // What it turns to face; empty: it faces along its route.
    platform::Ref<platform::SceneObject> player;
    std::vector<platform::Ref<platform::SceneObject>> Target;
    int t = 0;
    // Share of the turn made per second.
    float RotationSpeed = 0.0f;
    glm::quat _lookRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _direction{0.0f};

    // The speed of the leg toward point `index`.
    float LegSpeed(int index) const;

    void OnUpdate() override;
};
