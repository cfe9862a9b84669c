/*
 * Moves an object along a list of points, with currWaypoint, waitTime and finish carrying the
 * progress from frame to frame. OnStart checks that the lists are long enough and loads the first
 * wait. Each OnUpdate then does one thing: advances to the next point, counts down the wait, or
 * steps and turns toward the point.
 */
#include "paths/MovePlayerWithWaitTime.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "paths/detail/Motion.h"

using namespace platform;
using namespace paths::detail;

REGISTER_SCRIPT(MovePlayerWithWaitTime, field("lookAt", &MovePlayerWithWaitTime::lookAt),
                field("positions", &MovePlayerWithWaitTime::positions),
                field("timers", &MovePlayerWithWaitTime::timers),
                field("speed", &MovePlayerWithWaitTime::speed),
                field("currWaypoint", &MovePlayerWithWaitTime::currWaypoint),
                field("finish", &MovePlayerWithWaitTime::finish),
                field("rotationSpeed", &MovePlayerWithWaitTime::rotationSpeed),
                field("waitTime", &MovePlayerWithWaitTime::waitTime));

float MovePlayerWithWaitTime::TimerAt(int index) const {
    return index >= 0 && index < static_cast<int>(timers.size()) ? timers[size_t(index)] : 0.0f;
}

void MovePlayerWithWaitTime::OnStart() {
    if (positions.empty() || timers.size() < positions.size() || speed.size() < positions.size()) {
        // A route it cannot follow is held where it stands, with one message.
        Log::Warning("MovePlayerWithWaitTime on " + Owner().Path() + ": " +
                     std::to_string(positions.size()) + " positions need as many timers (" +
                     std::to_string(timers.size()) + ") and speeds (" +
                     std::to_string(speed.size()) + "); the object stays where it is");
        finish = true;
    }
    waitTime = TimerAt(0);
}

void MovePlayerWithWaitTime::OnUpdate() {
    if (finish) {
        return;
    }
    const int last = static_cast<int>(positions.size()) - 1;
    // An empty route whose finish was cleared from outside also ends here: last is -1, so index 0
    // is already past it.
    if (currWaypoint < 0 || currWaypoint > last || currWaypoint >= int(speed.size())) {
        return;  // an index set from outside that names no point
    }
    SceneObject* point = positions[size_t(currWaypoint)].Get();
    if (!point) {
        return;
    }
    SceneObject& self = Owner();
    const glm::vec3 goal = point->Position();
    // Tested before the wait, so a point already within reach is passed at once: an object
    // starting on point 0 drops timers[0] and waits timers[1].
    if (glm::distance(self.Position(), goal) < kReachDistance) {
        if (currWaypoint != last) {
            ++currWaypoint;
            waitTime = TimerAt(currWaypoint);
        } else {
            finish = true;
        }
        return;
    }
    // The frame that uses up the wait does not move; walking starts on the next one.
    if (waitTime > 0.0f) {
        waitTime -= Time::Delta();
        return;
    }
    self.SetPosition(
        MoveTowards(self.Position(), goal, speed[size_t(currWaypoint)] * Time::Delta()));
    if (lookAt) {
        glm::quat look;
        // The direction is taken after the move, so a step that landed exactly on the goal gives
        // none and the rotation stays.
        if (LookRotation(goal - self.Position(), self.Up(), look)) {
            self.SetRotation(RotateTowards(self.Rotation(), look, rotationSpeed));
        }
    }
}
