#pragma once
// What a touch at a pixel of the screen lands on, by the rules a player
// sees: the interface first (graphic ray cast), then the world (a ray from
// the main camera through the pixel). Boxes come from UILayout, the same
// ones the renderer draws, so the answer is what is drawn under the pixel.
#include <glm/glm.hpp>

namespace platform {

class SceneObject;

class ScreenHit {
  public:
    // The object under `pixel` (origin top left) of a `screen`-pixel view:
    //  - the last drawn (topmost) graphic of a screen-space canvas whose box
    //    holds the pixel and that a pointer can reach, canvases of higher
    //    sorting order first; else
    //  - the nearer of the last drawn reachable graphic of a world-space canvas
    //    that the camera's ray meets and the object of the nearest collider
    //    the ray meets.
    // Null for nothing. Game thread.
    static SceneObject* At(const glm::vec2& pixel, const glm::vec2& screen);
};

}  // namespace platform
