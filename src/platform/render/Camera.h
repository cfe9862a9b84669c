#pragma once
// A view into the scene. Headless there is nothing to draw, but the state a
// window would use is kept: which stereo eye the camera renders to, field of
// view, clip planes and the per-layer cull distances that keep a phone's
// load down. Setting the cull distances shows on the trace (camera.cull).
#include <array>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"

namespace platform {

// The eye a camera renders to in stereo (VR) mode; None renders to the
// whole screen.
enum class StereoTargetEye { None, Left, Right, Both };
// What a camera shows behind the scene: the sky's gradient, or one colour.
enum class CameraClearFlags { Skybox, SolidColor };

class Camera : public Component {
  public:
    static constexpr int kLayerCount = 32;

    StereoTargetEye stereoTargetEye = StereoTargetEye::Both;
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // metres
    float farClipPlane = 1000.0f;  // metres
    // Measure an object's distance for layer culling as a straight line from
    // the camera (true) instead of along the view axis.
    bool layerCullSpherical = false;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};  // with SolidColor
    // Draw order among the cameras that draw; higher draws later, over lower.
    float depth = 0.0f;

    // The first enabled camera on an active object tagged "MainCamera" (in
    // the order they were enabled), or null.
    static Camera* Main();
    // Every enabled camera on an active object, in the order they were enabled.
    static const std::vector<Camera*>& All();

    // Per-layer cull distances, indexed by layer; 0 draws the layer up to the
    // far plane.
    const std::array<float, kLayerCount>& LayerCullDistances() const { return cullDistances_; }
    // Sets all 32 distances at once (metres); anything but 32 values is
    // refused with an error in the log.
    void SetLayerCullDistances(std::span<const float> distances);

    // The direction the camera looks along (its object's forward).
    glm::vec3 Forward() const;
    // Renders to a stereo eye (its target is not None).
    bool RendersToStereoEye() const { return stereoTargetEye != StereoTargetEye::None; }

    // World to camera space (the camera looks along -z there, as GL expects).
    glm::mat4 ViewMatrix() const;
    // The perspective of this camera for a view `aspect` (width / height) wide.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // The same perspective with its centre moved sideways to `centreX` of the
    // view (-1 its left edge, 0 its middle, 1 its right edge): an off-axis
    // frustum, as an eye behind a lens that is not centred on its picture
    // needs. The vertical field of view and the width it spans are kept.
    glm::mat4 ProjectionMatrix(float aspect, float centreX) const;
    // The ray from the camera through the pixel `pixel` (origin top left) of a
    // `screen`-pixel view: its origin on the near plane and its unit direction.
    void ScreenPointToRay(const glm::vec2& pixel, const glm::vec2& screen, glm::vec3& origin,
                          glm::vec3& direction) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::array<float, kLayerCount> cullDistances_{};
};

}  // namespace platform

DP_ENUM_NAMES(platform::StereoTargetEye, None, Left, Right, Both)
DP_ENUM_NAMES(platform::CameraClearFlags, Skybox, SolidColor)
