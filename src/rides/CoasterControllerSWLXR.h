#pragma once
// Builds a coaster's further trains when its scene starts. The scene holds
// one complete train and a set of template carts; each further train is a
// clone of the templates whose clips start later by a fixed spacing of clip
// time, so every train runs the same baked track a set distance ahead of the
// one before. Once built the trains run by themselves and the controller
// switches itself off.
#include <string>
#include <vector>

#include "platform/animation/ClipPlayer.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"

class CoasterControllerSWLXR : public platform::Script {
  public:
    // Set in the scene; nothing at run time reads it.
    bool info = true;
    // Trains on the track, the first one included.
    int trains = 2;
    // Playback speed given to every cart's clip states at start (1 = normal).
    float animationSpeed = 1.0f;
    // The template carts of one train, in cart order; each needs a clip
    // player and an AnimationDelay.
    std::vector<platform::Ref<platform::SceneObject>> trainPrefab;
    // The carts of the train that stands in the scene.
    std::vector<platform::Ref<platform::SceneObject>> firstTrain;
    // Built at start: the clip player of every cart of every train, first
    // train first, then each copy's clones in template order.
    std::vector<platform::Ref<platform::ClipPlayer>> cartAnimations;
    // Parallel to cartAnimations: 0 for the first train, l for copy l.
    std::vector<int> trainIndices;
    // Seconds of clip time between consecutive trains, by trains - 1.
    std::vector<float> startDelay{0.0f, 48.5f, 24.25f, 17.25f};

    // Validates the templates; logs the first fault and returns false.
    bool Check();
    // The same validation; the fault goes to `message` ("" when all is well).
    bool Check(std::string& message);
    // Removes the cloned trains, builds them again and rewinds every cart.
    void Reset();
    // Puts every cart that has an AnimationDelay back to its offset.
    void Rewind();
    // Moves every cart that has an AnimationDelay `time` past its offset:
    // seconds, or passes of the clip when `normalizedTime`.
    void FastForward(float time, bool normalizedTime);
    // The two forms of FastForward that scene data reaches by name, one
    // argument each: "FastForward" in seconds, "FastForwardNormalized" in
    // passes of the clip.
    void FastForwardSeconds(float time) { FastForward(time, false); }
    void FastForwardNormalized(float time) { FastForward(time, true); }
    // Sets the playback speed of every cart (1 = normal, 0 holds).
    void SetSpeed(float speed);

    void OnStart() override;

  private:
    enum class Fault;
    Fault Validate(size_t& index) const;
    void SetUp();
    bool built_ = false;
};
