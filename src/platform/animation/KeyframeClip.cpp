/*
 * Turns a JSON document into an immutable clip of keyframe tracks and reads those tracks at a
 * given time. Load hands Parse to a shared cache, and Parse checks each track through ReadKeys
 * before it settles the clip's length and events. The samplers for the object and for its pivots
 * rest on Segment, whose binary search needs the ascending key order that ReadKeys enforces.
 * Sampling takes the time as given: wrapping is not applied here, and times outside the keys hold
 * the first or last one.
 */
#include "platform/animation/KeyframeClip.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/detail/AssetCache.h"
#include "platform/animation/detail/AssetJson.h"
#include "platform/core/Paths.h"

namespace platform {

using namespace detail;

namespace {

// What a clip may hold: places within the park's ten kilometres (as the ride
// descriptions), turns and scales a body can take, a day of time. A coordinate of 1e30
// is no place: a track lofted along it would take seconds to make and show nothing.
constexpr float kMaxMetres = 1e4f;
constexpr float kMaxDegrees = 1e5f;
constexpr float kMaxScale = 1e3f;
constexpr float kMaxSeconds = 86400.0f;

// std::to_string writes six decimals, so 10000 arrives as "10000.000000"; cutting the trailing
// zeros leaves "10000." and then the point goes. Zeros before the point survive because the search
// stops at the point.
std::string Limit(float v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Keys are [time, x, y, z], in ascending time, each value within ±limit.
template <class Key, class Make>
std::vector<Key> ReadKeys(const nlohmann::json& j, const std::string& where, float limit,
                          const char* unit, Make make) {
    // `make` builds the key only after the raw numbers pass, so for rotations `limit` applies to
    // degrees, before they become a quaternion. An empty list gives an empty track, which samples
    // like an absent one.
    std::vector<Key> keys;
    AssetList(j, where);
    keys.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const std::string at = AssetPath(where, i);
        const auto& k = j[i];
        // Has to come before the reads of k[0] to k[3] below.
        if (!k.is_array() || k.size() != 4) {
            AssetFail(at, "a key is [time, x, y, z], got " + DescribeJson(k));
        }
        float t = AssetNumber(k[0], AssetPath(at, 0));
        glm::vec3 v{AssetNumber(k[1], AssetPath(at, 1)), AssetNumber(k[2], AssetPath(at, 2)),
                    AssetNumber(k[3], AssetPath(at, 3))};
        if (t < 0.0f) {
            AssetFail(at, "key time " + std::to_string(t) + " is before the clip's start");
        }
        // Written as a negated <= so that NaN fails too; NaN slips past the t < 0 test above, and
        // would break the ordering that the search relies on.
        if (!(t <= kMaxSeconds)) {
            AssetFail(AssetPath(at, 0), "a key time lies within 0 to " + Limit(kMaxSeconds) + " s");
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (!(std::abs(v[axis]) <= limit)) {
                // Index 0 of a key is its time, so axis 1 (y) is reported as element 2.
                AssetFail(AssetPath(at, static_cast<size_t>(axis) + 1),
                          "the number " + DescribeJson(k[static_cast<size_t>(axis) + 1]) +
                              " is beyond the ±" + Limit(limit) + " " + unit + " a clip may hold");
            }
        }
        // Equal times are accepted and make a jump: with keys at 0, 1, 1, 2 the value runs towards
        // the first key at 1, and from time 1 on starts from the second.
        if (!keys.empty() && t < keys.back().time) {
            AssetFail(at, "keys must be in ascending time order");
        }
        keys.push_back(make(t, v));
    }
    return keys;
}

// Ascending order makes the last key the latest. An empty track answers 0, so it never raises the
// maximum taken in Parse.
template <class Key>
float LastTime(const std::vector<Key>& keys) {
    return keys.empty() ? 0.0f : keys.back().time;
}

// The index i of the segment [keys[i], keys[i+1]] holding `time`, and the fraction.
template <class Key>
size_t Segment(const std::vector<Key>& keys, float time, float& fraction) {
    // Finds the first key later than `time`; the segment starts one key before it. With keys at 0,
    // 2 and 5, time 3 finds the key at 5, so i is 1 and the fraction is (3 - 2) / 3. Callers must
    // not pass an empty track, as the index returned would point at nothing.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    if (it == keys.begin()) {
        fraction = 0.0f;
        return 0;
    }
    // At or past the last key the index has no successor, so callers test i + 1 before they blend.
    if (it == keys.end()) {
        fraction = 1.0f;
        return keys.size() - 1;
    }
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    fraction = span > 0.0f ? (time - keys[i].time) / span : 1.0f;
    return i;
}

glm::vec3 SampleVector(const std::vector<KeyframeClip::VectorKey>& keys, float time) {
    float f;
    size_t i = Segment(keys, time, f);
    if (i + 1 >= keys.size()) {
        return keys[i].value;
    }
    return glm::mix(keys[i].value, keys[i + 1].value, f);
}

// Unlike SampleVector this accepts an empty track and answers no turn; glm::quat takes w first.
glm::quat SampleRotation(const std::vector<KeyframeClip::RotationKey>& keys, float time) {
    if (keys.empty()) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    float f;
    size_t i = Segment(keys, time, f);
    if (i + 1 >= keys.size()) {
        return keys[i].value;
    }
    // glm::slerp turns the short way round.
    return glm::normalize(glm::slerp(keys[i].value, keys[i + 1].value, f));
}

}  // namespace

std::shared_ptr<const KeyframeClip> KeyframeClip::Load(std::string_view name, std::string& error) {
    return AssetCache<KeyframeClip>::Shared().Load(Paths::Scenes() / "clips", name, "a clip",
                                                   &KeyframeClip::Parse, error);
}

// The order of steps matters: every track, pivots included, is read before the length, which
// defaults to the latest key, and events come after it because they are read against it.
std::shared_ptr<const KeyframeClip> KeyframeClip::Parse(const nlohmann::json& document,
                                                        const std::string& name,
                                                        std::string& error) {
    auto clip = std::make_shared<KeyframeClip>();
    clip->name_ = name;
    try {
        const auto& j = AssetObject(document, "",
                                    {"length", "wrapMode", "position", "rotation", "scale",
                                     "events", "pivots", "stride", "comment"});
        auto vectorKey = [](float t, glm::vec3 v) { return VectorKey{t, v}; };
        if (j.contains("position")) {
            clip->position_ =
                ReadKeys<VectorKey>(j["position"], "position", kMaxMetres, "m", vectorKey);
        }
        if (j.contains("rotation")) {
            // Angles become quaternions here, so the path between two keys is the short one: keys
            // of 0 and 270 degrees about one axis play as 90 degrees the other way. Longer turns
            // need keys in between.
            clip->rotation_ = ReadKeys<RotationKey>(j["rotation"], "rotation", kMaxDegrees,
                                                    "degrees", [](float t, glm::vec3 e) {
                                                        return RotationKey{t, EulerToQuat(e)};
                                                    });
        }
        if (j.contains("scale")) {
            clip->scale_ = ReadKeys<VectorKey>(j["scale"], "scale", kMaxScale, "times", vectorKey);
        }
        auto rotationKey = [](float t, glm::vec3 e) { return RotationKey{t, EulerToQuat(e)}; };
        float lastKey = std::max(
            {LastTime(clip->position_), LastTime(clip->rotation_), LastTime(clip->scale_)});
        if (j.contains("pivots")) {
            const auto& pivots = j["pivots"];
            if (!pivots.is_object()) {
                AssetFail("pivots", "expected {\"pivot\": {\"rotation\": [...]}, ...}, got " +
                                        DescribeJson(pivots));
            }
            for (const auto& [pivot, keys] : pivots.items()) {
                const std::string at = "pivots." + pivot;
                const auto& k = AssetObject(keys, at, {"position", "rotation"});
                Channel channel;
                channel.pivot = pivot;
                if (k.contains("position")) {
                    channel.position = ReadKeys<VectorKey>(k["position"], at + ".position",
                                                           kMaxMetres, "m", vectorKey);
                }
                if (k.contains("rotation")) {
                    channel.rotation = ReadKeys<RotationKey>(k["rotation"], at + ".rotation",
                                                             kMaxDegrees, "degrees", rotationKey);
                }
                lastKey =
                    std::max({lastKey, LastTime(channel.position), LastTime(channel.rotation)});
                // A pivot with neither track is still kept; it samples as no offset and no turn.
                clip->channels_.push_back(std::move(channel));
            }
        }
        clip->stride_ = AssetOptional(j, "stride", "", 0.0f, AssetNumber);
        // The negated comparison catches NaN, isfinite catches infinity.
        if (!(clip->stride_ >= 0.0f) || !std::isfinite(clip->stride_)) {
            AssetFail("stride", "a stride is 0 or more metres");
        }
        // Without "length", position keys up to 1.5 s and a pivot's up to 2 s give a clip of 2 s.
        clip->length_ = AssetOptional(j, "length", "", lastKey, AssetNumber);
        if (!(clip->length_ > 0.0f)) {
            AssetFail("length", "a clip lasts more than 0 s (give \"length\" or keys after 0)");
        }
        if (!(clip->length_ <= kMaxSeconds)) {
            AssetFail("length", "a clip lasts at most " + Limit(kMaxSeconds) + " s");
        }
        // A length beyond the last key is fine: the last values hold until the end.
        if (lastKey > clip->length_) {
            AssetFail("length", "keys run to " + std::to_string(lastKey) +
                                    " s, past the clip's length " + std::to_string(clip->length_) +
                                    " s");
        }
        if (j.contains("wrapMode")) {
            const std::string mode = AssetText(j["wrapMode"], "wrapMode");
            auto value = EnumFromName<WrapMode>(mode);
            if (!value) {
                AssetFail("wrapMode", "unknown wrap mode \"" + mode +
                                          "\" (one of: Once, Loop, PingPong, ClampForever)");
            }
            clip->wrap_ = *value;
        }
        if (j.contains("events")) {
            clip->events_ = AssetEvents(j["events"], "events", clip->length_);
        }
    } catch (const AssetJsonError& e) {
        // The partly filled clip is dropped here, so a caller gets a complete clip or null with
        // the message.
        error = e.what();
        return nullptr;
    }
    return clip;
}

glm::vec3 KeyframeClip::PositionAt(float time) const {
    return position_.empty() ? glm::vec3(0.0f) : SampleVector(position_, time);
}

// A clip without a scale track answers 1, since 0 would collapse the object.
glm::vec3 KeyframeClip::ScaleAt(float time) const {
    return scale_.empty() ? glm::vec3(1.0f) : SampleVector(scale_, time);
}

glm::vec3 KeyframeClip::OffsetAt(const Channel& channel, float time) {
    return channel.position.empty() ? glm::vec3(0.0f) : SampleVector(channel.position, time);
}

glm::quat KeyframeClip::TurnAt(const Channel& channel, float time) {
    return SampleRotation(channel.rotation, time);
}

glm::quat KeyframeClip::RotationAt(float time) const {
    return SampleRotation(rotation_, time);
}

bool FieldTraits<std::shared_ptr<const KeyframeClip>>::Read(
    const nlohmann::json& j, std::shared_ptr<const KeyframeClip>& out, FieldContext& ctx) {
    return ReadAssetField(j, out, ctx, kKind, "keyframe clip", &KeyframeClip::Load);
}

}  // namespace platform
