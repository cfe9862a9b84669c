#pragma once
// A keyframe clip: a named, immutable animation of an object's local position,
// rotation and (optionally) scale over `Length()` seconds, with events that
// call a script method by name at given times. Clips are shared assets,
// scenes/clips/<Name>.json (format in docs/assets-animation-audio.md), read
// once per process. Keys are interpolated linearly, rotations by the shortest
// spherical path.
//
// A clip may also pose a skeleton: "pivots" maps a pivot's name (a child
// object of the animated one, at any depth) to its own "rotation" keys
// (Euler degrees, the pivot's whole local turn) and "position" keys (metres
// added to where the pivot rests). Such a pose clip is what an Animator's
// state plays on a model with pivots; a walking or running one says in
// "stride" how far its owner moves over one pass, metres at the model's own
// scale, so that its feet can keep pace with the ground.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationEvent.h"
#include "platform/animation/WrapMode.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/MethodArg.h"

namespace platform {

class KeyframeClip {
  public:
    struct VectorKey {
        float time;  // seconds from the clip's start
        glm::vec3 value;
    };
    struct RotationKey {
        float time;
        glm::quat value;
    };
    using Event = AnimationEvent;
    struct Channel {
        std::string pivot;
        std::vector<VectorKey> position;  // offsets from the rest position
        std::vector<RotationKey> rotation;
    };

    // The clip scenes/clips/<name>.json; null with `error` saying what is wrong.
    static std::shared_ptr<const KeyframeClip> Load(std::string_view name, std::string& error);
    // A clip from a parsed document; null with `error` naming the bad entry.
    static std::shared_ptr<const KeyframeClip> Parse(const nlohmann::json& document,
                                                     const std::string& name, std::string& error);

    const std::string& Name() const { return name_; }
    // Seconds.
    float Length() const { return length_; }
    WrapMode Wrap() const { return wrap_; }
    bool HasPosition() const { return !position_.empty(); }
    bool HasRotation() const { return !rotation_.empty(); }
    bool HasScale() const { return !scale_.empty(); }
    // The pose at `time` seconds into the clip (clamped to the keys).
    glm::vec3 PositionAt(float time) const;
    glm::quat RotationAt(float time) const;
    glm::vec3 ScaleAt(float time) const;
    // Sorted by time.
    const std::vector<Event>& Events() const { return events_; }
    // The pivots the clip poses, in file order.
    const std::vector<Channel>& Channels() const { return channels_; }
    // Metres moved over one pass (0: the clip does not walk).
    float Stride() const { return stride_; }
    // A pivot's offset and turn at `time` seconds (identity where it has no keys).
    static glm::vec3 OffsetAt(const Channel& channel, float time);
    static glm::quat TurnAt(const Channel& channel, float time);

  private:
    std::string name_;
    float length_ = 0.0f;
    WrapMode wrap_ = WrapMode::Once;
    std::vector<VectorKey> position_;
    std::vector<RotationKey> rotation_;
    std::vector<VectorKey> scale_;
    std::vector<Event> events_;
    std::vector<Channel> channels_;
    float stride_ = 0.0f;
};

// A clip field in scene data is the clip's name ("SteelCoasterCart1") or null.
template <>
struct FieldTraits<std::shared_ptr<const KeyframeClip>> {
    static constexpr const char* kKind = "a keyframe clip name (scenes/clips/<name>.json)";
    static bool Read(const nlohmann::json& j, std::shared_ptr<const KeyframeClip>& out,
                     FieldContext& ctx);
    static void Remap(std::shared_ptr<const KeyframeClip>&, const CloneMap&) {}
};

}  // namespace platform
