#pragma once
// The VR input's share of the frame (see VRInput.h). Runs after the device
// switch and the runner's input, before the pointers re-check their targets.
#include <algorithm>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Camera;
class GazePhysicsRaycaster;
class GazeReticle;

namespace detail {

class GazeSystem final : public EngineSystem {
  public:
    static GazeSystem& Get() { return Engine::Current().System<GazeSystem>(); }

    // The engine's gaze system if it was made (null while the engine ends).
    static GazeSystem* Find() {
        Engine* engine = Engine::TryCurrent();
        return engine ? engine->FindSystem<GazeSystem>() : nullptr;
    }

    GazeSystem();

    int Order() const override { return 0; }
    void Input() override { Update(); }
    void Update();

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }

    // Enabled ones on active objects, in the order they were enabled.
    std::vector<GazeReticle*> reticles;
    std::vector<GazePhysicsRaycaster*> raycasters;

    glm::vec3 headPose{0.0f};
    Ref<SceneObject> gazeTarget;
    float turnAxis = 0.0f;

    void Recenter();
    // The viewer's button went down (true) or up.
    void ButtonDown(bool down);
    float YawOffset() const { return turnYaw_ - recenterYaw_; }
    // Whether the button, down now, has been held long enough to recenter.
    bool HoldRecentered() const { return buttonDownAt_ >= 0.0 && holdRecentered_; }

  private:
    void ApplyTurn();
    void ApplyHeadPose(bool vrActive);
    void ApplyGaze(bool vrActive);

    // What the head pose was last written to, so it is written on change only.
    Ref<Component> posedCamera_;
    glm::vec3 posedPose_{0.0f};
    bool posedInVR_ = false;

    float recenterYaw_ = 0.0f;
    float turnYaw_ = 0.0f;
    bool pushed_ = false;          // the snap's push is past half way
    double lastTurnTime_ = -1.0;   // unscaled time of the last smooth step
    double buttonDownAt_ = -1.0;   // unscaled time the button went down; -1: up
    bool holdRecentered_ = false;  // this hold has recentered already
};

}  // namespace detail
}  // namespace platform
