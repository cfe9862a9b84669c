#pragma once
// The value-tweening facility: operations that change something of a
// SceneObject over time, in the animation step of each frame (after the
// animators). A tween reads its start value when it begins, after its delay;
// each run lands exactly on its end value on the frame its duration is
// reached. A tween ends with its object, waits while the object is inactive,
// and can be stopped by handle, by name or by object.
//
//   Tween::MoveTo(gate, {0, 2, 0}, {.duration = 2, .easing = Ease::InOutBack});
//   Tween::RotateBy(fan, {0, 0, 360}, {.loop = LoopType::Loop});
//   Tween::Value(curtain, 0, 1, "fadeIN", {.duration = 2, .easing = Ease::InExpo});
//
// Each start shows on the trace as tween.start, each natural end as
// tween.complete. A null object or a target without what the tween drives is
// an error in the log, never a crash.
#include <glm/glm.hpp>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/SceneObject.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenOptions.h"

namespace platform {

class Tween {
  public:
    // Moves to `position` (metres, world or local with isLocal).
    static TweenHandle MoveTo(SceneObject* object, const glm::vec3& position,
                              const TweenOptions& options = {});
    // Moves by `offset` (metres, world axes or local with isLocal).
    static TweenHandle MoveBy(SceneObject* object, const glm::vec3& offset,
                              const TweenOptions& options = {});
    // Turns to the rotation of Euler `degrees` (world or local with isLocal),
    // the short way round.
    static TweenHandle RotateTo(SceneObject* object, const glm::vec3& degrees,
                                const TweenOptions& options = {});
    // Turns by Euler `degrees` about the object's own axes or the world's
    // (options.space); full turns and more are kept (360 spins once).
    static TweenHandle RotateBy(SceneObject* object, const glm::vec3& degrees,
                                const TweenOptions& options = {});
    // Scales (local) to `scale`.
    static TweenHandle ScaleTo(SceneObject* object, const glm::vec3& scale,
                               const TweenOptions& options = {});
    // Scales (local) by `factor`, each axis multiplied.
    static TweenHandle ScaleBy(SceneObject* object, const glm::vec3& factor,
                               const TweenOptions& options = {});
    // Fades the colour of the object's first Colored component to `color`.
    static TweenHandle ColorTo(SceneObject* object, const Color& color,
                               const TweenOptions& options = {});
    // Fades the opacity to `alpha` (0 to 1): of the object's first Faded
    // component, else the alpha of its first Colored one.
    static TweenHandle AlphaTo(SceneObject* object, float alpha, const TweenOptions& options = {});
    // Shakes the rotation: each frame the object goes back to the rotation it
    // had when the shake began, then turns about its own axes by a random
    // angle within +-`amount` degrees per axis, shrinking linearly to nothing
    // over the duration (no easing); it ends exactly at that rest rotation.
    static TweenHandle ShakeRotation(SceneObject* object, const glm::vec3& amount,
                                     const TweenOptions& options = {});
    // Runs a number from `from` to `to`, calling the method `onUpdate` (taking
    // a float) of the scripts of the handler target with each frame's value.
    static TweenHandle Value(SceneObject* object, float from, float to, std::string_view onUpdate,
                             const TweenOptions& options = {});

    // Stops one tween; false when it was not running.
    static bool Stop(TweenHandle tween);
    // Stops every tween of `object`; returns how many.
    static int Stop(SceneObject* object);
    // Stops every tween named `name`; returns how many.
    static int Stop(std::string_view name);
    // Stops the tweens of `object` named `name`; returns how many.
    static int Stop(SceneObject* object, std::string_view name);
    // Tweens waiting or running, of `object` (all objects when null).
    static int Count(const SceneObject* object = nullptr);
};

}  // namespace platform
