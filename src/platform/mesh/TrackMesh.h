#pragma once
// The track a coaster's carts run on, made from the keyframe clip that moves
// a cart: two rails either side of the cart's path, sleepers across them, a
// spine tube beneath and supports from the spine down to the ground (y = 0 of
// the track's own frame). The cart's position is the rails' top centre and its
// rotation gives their right and up, so the carts sit exactly on the rails
// when the track object has the same parent and frame as the cart (a sibling
// with no transform of its own).
//
// A suspended track ("track/suspended/<clip>") carries its cars beneath it:
// the rails run kHang metres above the cart's position along the cart's own
// up, so a car that swings out in a turn (its roll) hangs from the rails by a
// hanger of that length; the spine lies above the rails and the supports
// stand beside the track, on the inside of a turn, with an arm over to the
// spine, so nothing of the track comes near the hanging car.
#include <glm/glm.hpp>

#include "platform/animation/KeyframeClip.h"
#include "platform/mesh/Mesh.h"

namespace platform {

class TrackMesh {
  public:
    // Metres.
    static constexpr float kGauge = 0.9f;  // between the rails' centres
    static constexpr float kRailRadius = 0.05f;
    static constexpr float kStation = 0.5f;  // between rail rings along the path
    static constexpr float kSleeperSpacing = 1.2f;
    static constexpr float kSupportSpacing = 8.0f;
    // Suspended track: the rails' running surface above the car's position.
    static constexpr float kHang = 2.4f;

    enum class Kind {
        Coaster,    // the cart rides on top of the rails
        Suspended,  // the car hangs kHang metres below them
    };

    // The track along `clip`'s path (its positions; its rotations, or the
    // path's own direction when it has none). A clip without positions, or
    // one that never moves, gives an empty mesh.
    static Mesh Build(const KeyframeClip& clip, Kind kind = Kind::Coaster);

    // Where the left (side -1) or right (+1) rail's centre is at `time`
    // seconds into `clip`.
    static glm::vec3 RailCenterAt(const KeyframeClip& clip, float time, int side,
                                  Kind kind = Kind::Coaster);
};

}  // namespace platform
