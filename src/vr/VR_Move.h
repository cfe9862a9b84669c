#pragma once
// Head-pitch walking: while the head looks down within a band of angles the
// player walks forward, fastest in the middle of the band; the walking
// canvas turns with the head.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/render/Camera.h"

namespace Quillon::VR {

class VR_Move : public platform::Script {
  public:
    // Walking speed at full pace, metres per second.
    float MoveSpeed = 5.0f;
    // The pitch band in which the player walks, degrees.
    float _minAngle = 8.0f;
    float _maxAngle = 20.0f;
    // The middle of the band, degrees (computed at start).
    float _midAngle = 14.0f;
    // The pace factor of the last frame, 0.3 to 1.
    float _speed = 0.0f;
    bool _isInit = false;
    glm::vec3 _headDirection{0.0f};
    glm::quat _headRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float _x_headRotation = 0.0f;
    // Where the player stood at start.
    glm::vec3 _orgPos{0.0f};

    // After the first frame's end: the start position, the main camera and
    // the walking canvas.
    platform::Routine Init();

    void OnStart() override;
    void OnUpdate() override;

  private:
    platform::Ref<platform::Camera> camera_;
    platform::Ref<platform::SceneObject> walkCanvas_;
};

}  // namespace Quillon::VR
