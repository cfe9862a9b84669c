#pragma once
// Walks its object toward a destination in a straight line across the
// ground (its height is kept), each frame in the animation stage, turning to
// face the way it goes. There is no navigation mesh: the agent does not
// steer around obstacles, and every destination can be reached.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace platform {

namespace detail {
class MoverSystem;
}

class NavigationAgent : public Component {
  public:
    // Metres per second.
    float speed = 3.5f;
    // Degrees per second the facing turns toward the way.
    float angularSpeed = 120.0f;
    // Metres short of the destination where the agent stops.
    float stoppingDistance = 0.0f;
    // Holds the agent where it is; the destination is kept.
    bool isStopped = false;
    // Metres left across the ground to the destination, as of the last frame
    // or SetDestination; 0 without a destination. Written by the agent.
    float remainingDistance = 0.0f;

    // Walks toward `target` (world metres) from the next frame on; true, as
    // a straight way always exists.
    bool SetDestination(const glm::vec3& target);
    // Forgets the destination; the agent stands.
    void ResetPath();
    bool HasDestination() const { return hasDestination_; }
    const glm::vec3& Destination() const { return destination_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::MoverSystem;
    void Step(float dt);

    glm::vec3 destination_{0.0f};
    bool hasDestination_ = false;
};

}  // namespace platform
