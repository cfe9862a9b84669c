#pragma once
// A ride's board out of the rider's way: while the ride runs in VR mode the
// board turns down about the rider's eye, below the view (into the cart
// where there is one), and its buttons stop taking the gaze. Looking down
// brings it back to its place, where the gaze chooses its buttons as
// before, until the gaze rises to the track again; when the ride stops it
// comes back for good. In VR mode the board is also drawn smaller, so that
// one eye's view, narrower than the flat screen's, holds it whole.
//
// In 3D mode, while the ride runs, the board shrinks to a small copy of
// itself at the bottom right edge of the view, out of the track's way, and
// its buttons stop taking taps; a tap on that small board brings it back to
// its place for `showSeconds`, after which it folds again while the ride
// still runs. When the ride stops it comes back for good.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/physics/Collider.h"
#include "platform/ui/PointerEvents.h"
#include "rides/RideControll.h"

class RideBoardFold : public platform::Script, public platform::PointerClickHandler {
  public:
    // The ride whose run folds the board; empty: the first of the loaded scenes.
    platform::Ref<RideControll> ride;
    // The rider's head in VR mode, about whose eye the board turns.
    platform::Ref<platform::SceneObject> eye;
    // Degrees the folded board lies below its place, turned about the eye.
    float foldAngle = 32.0f;
    // Degrees below the seat's level the rider looks to bring a folded board back.
    float showPitch = 30.0f;
    // Degrees below the seat's level above which a board brought back folds again.
    float foldPitch = 5.0f;
    // Seconds of scaled game time a fold (or its undoing) takes.
    float foldTime = 0.4f;
    // The board's size in VR mode, as a part of its size in the scene.
    float vrScale = 0.72f;

    // 3D mode: the small board's size as a part of the board's.
    float miniScale = 0.3f;
    // 3D mode: the small board's gap to the screen's edges, as a part of the view's height.
    float miniMargin = 0.03f;
    // 3D mode: seconds (unscaled) a tapped small board stays in its place.
    float showSeconds = 8.0f;

    // How far folded the board is now: 0 in its place, 1 folded away (VR
    // mode) or shrunk to the screen's edge (3D mode).
    float Folded() const { return fold_; }

    void OnStart() override;
    void OnUpdate() override;
    // 3D mode: a tap on the small board brings it back.
    void OnPointerClick(const platform::PointerEventData& event) override;

  private:
    // Degrees the eye looks below the level of the board's parent (the seat).
    float EyePitch() const;
    void Place();
    void PlaceMini();
    // Moves fold_ a frame's step towards `target` and lets the buttons take
    // the pointer only while mostly unfolded; false when it was there already.
    bool StepFold(float target);

    glm::vec3 restPosition_{0.0f};
    glm::quat restRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 restScale_{1.0f};
    glm::vec3 pivot_{0.0f};  // the eye, in the board's parent's space
    std::vector<platform::Ref<platform::Collider>> buttons_;
    float fold_ = 0.0f;
    bool lookedDown_ = false;
    double shownUntil_ = -1.0;  // 3D: unscaled time a tapped small board folds again
};
