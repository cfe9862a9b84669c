#pragma once
// The camera reset the display-mode scripts share: leaving VR, every
// enabled camera that renders to a stereo eye goes back to its parent's
// origin, unturned.
namespace vr::detail {

void ResetStereoCameras();

}  // namespace vr::detail
