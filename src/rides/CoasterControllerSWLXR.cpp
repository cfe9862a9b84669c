// Guarantees: the lists are rebuilt only after the templates passed their
// check; the clones of copy l start l spacings into the clip, the spacing
// being the table's entry for the number of trains; a number of trains that
// the table cannot space is cut down to what it can, with one message, so a
// scene never reads past the table.
#include "rides/CoasterControllerSWLXR.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "rides/AnimationDelay.h"

using namespace platform;

REGISTER_SCRIPT(CoasterControllerSWLXR, field("info", &CoasterControllerSWLXR::info),
                field("trains", &CoasterControllerSWLXR::trains),
                field("animationSpeed", &CoasterControllerSWLXR::animationSpeed),
                field("trainPrefab", &CoasterControllerSWLXR::trainPrefab),
                field("firstTrain", &CoasterControllerSWLXR::firstTrain),
                field("cartAnimations", &CoasterControllerSWLXR::cartAnimations),
                field("trainIndices", &CoasterControllerSWLXR::trainIndices),
                field("startDelay", &CoasterControllerSWLXR::startDelay),
                method("Reset", &CoasterControllerSWLXR::Reset),
                method("Rewind", &CoasterControllerSWLXR::Rewind),
                method("FastForward", &CoasterControllerSWLXR::FastForwardSeconds),
                method("FastForwardNormalized", &CoasterControllerSWLXR::FastForwardNormalized),
                method("SetSpeed", &CoasterControllerSWLXR::SetSpeed));

namespace {

const char kUnable[] = "Unable to execute.\n ";
const char kNoTemplates[] =
    "Train prefabs are missing. Try to reload prefab, reassign script or assign train prefabs "
    "manually.";

void SetStateSpeeds(ClipPlayer& player, float speed) {
    for (ClipState& state : player.States()) {
        state.SetSpeed(speed);
    }
}

// The delay of the cart that `player` moves, or null when it has none.
const AnimationDelay* DelayOf(const Ref<ClipPlayer>& player) {
    return player ? player->Owner().GetComponent<AnimationDelay>() : nullptr;
}

}  // namespace

// What is wrong with the templates, and at which index.
enum class CoasterControllerSWLXR::Fault { None, NoTemplates, EmptyCart, MissingComponent };

// Stops at the first fault and leaves its position in `index`. An empty list returns before
// `index` is written, so callers set it to 0 first. Both forms of Check build their message from
// this result.
CoasterControllerSWLXR::Fault CoasterControllerSWLXR::Validate(size_t& index) const {
    if (trainPrefab.empty()) {
        return Fault::NoTemplates;
    }
    for (index = 0; index < trainPrefab.size(); ++index) {
        SceneObject* cart = trainPrefab[index].Get();
        if (!cart) {
            return Fault::EmptyCart;
        }
        // SetUp uses both components of each clone without a null check, so a template must have
        // both to pass.
        if (!cart->GetComponent<ClipPlayer>() || !cart->GetComponent<AnimationDelay>()) {
            return Fault::MissingComponent;
        }
    }
    return Fault::None;
}

bool CoasterControllerSWLXR::Check() {
    size_t i = 0;
    switch (Validate(i)) {
        case Fault::None:
            return true;
        case Fault::NoTemplates:
            Log::Error(std::string(kUnable) + kNoTemplates);
            break;
        case Fault::EmptyCart:
            Log::Error(std::string(kUnable) + "Train prefab cart nr: " + std::to_string(i) +
                       " is missing. please assign a prefab.");
            break;
        case Fault::MissingComponent:
            Log::Error(std::string(kUnable) +
                       "Animation or animation delay component is missing on prefab cart " +
                       std::to_string(i) + ". A prefab cart must use these components.");
            break;
    }
    return false;
}

// Logs nothing itself. Only the text for missing templates carries the kUnable prefix here, while
// the logging form puts it before each message.
bool CoasterControllerSWLXR::Check(std::string& message) {
    size_t i = 0;
    switch (Validate(i)) {
        case Fault::None:
            message.clear();
            return true;
        case Fault::NoTemplates:
            message = std::string(kUnable) + kNoTemplates;
            break;
        case Fault::EmptyCart:
            message = "train prefab cart nr: " + std::to_string(i) +
                      " is missing. please assign a prefab.";
            break;
        case Fault::MissingComponent:
            message = "Animation or animation delay component is missing on prefab cart " +
                      std::to_string(i) + ". A prefab cart must use these components.";
            break;
    }
    return false;
}

void CoasterControllerSWLXR::OnStart() {
    SetUp();
}

void CoasterControllerSWLXR::SetUp() {
    // A failed check leaves `built_` as it was, so after a failed start Reset does nothing. The
    // controller also stays enabled in that case.
    if (!Check()) {
        return;
    }
    cartAnimations.clear();
    trainIndices.clear();
    built_ = true;
    for (auto& cart : trainPrefab) {
        SetStateSpeeds(*cart->GetComponent<ClipPlayer>(), animationSpeed);
    }
    // A skipped entry adds to neither list, which keeps `cartAnimations` and `trainIndices`
    // parallel. The delays of these carts are left as the scene set them.
    for (auto& cart : firstTrain) {
        ClipPlayer* player = cart ? cart->GetComponent<ClipPlayer>() : nullptr;
        if (!player) {
            Log::Warning("CoasterControllerSWLXR on " + Owner().Path() +
                         ": a first-train entry is empty or has no clip player; skipped");
            continue;
        }
        cartAnimations.emplace_back(player);
        trainIndices.push_back(0);
        SetStateSpeeds(*player, animationSpeed);
    }
    int count = trains;
    // The spacing is read at index count - 1, so count may not exceed the table's size. With the
    // default four entries, trains = 6 is cut to 4. An empty table gives count 0: no copy is built
    // and the scene's own train remains, which is why the message reports at least 1.
    if (count > static_cast<int>(startDelay.size())) {
        count = static_cast<int>(startDelay.size());
        Log::Warning("CoasterControllerSWLXR on " + Owner().Path() + ": trains " +
                     std::to_string(trains) + " needs a spacing the startDelay table (" +
                     std::to_string(startDelay.size()) + " entries) lacks; building " +
                     std::to_string(std::max(count, 1)) + " trains");
    }
    // Copies are numbered from 1 because train 0 already stands in the scene. With the default
    // table and trains = 3, the spacing is startDelay[2] = 24.25, so the copies start at 24.25 s
    // and 48.5 s. With trains at 1 or below the loop does not run and the table is not read.
    for (int l = 1; l <= count - 1; ++l) {
        const float delay = startDelay[static_cast<size_t>(count - 1)] * static_cast<float>(l);
        for (auto& templ : trainPrefab) {
            // Made straight under the controller at the template's world
            // placement, so the clone's clip starts under its final path.
            SceneObject* clone =
                SceneObject::Clone(*templ, templ->Position(), templ->Rotation(), &Owner());
            // Lets the templates be kept inactive in the scene while their clones run.
            clone->SetActive(true);
            // Must be set before the clone's AnimationDelay starts, since its OnStart seeks the
            // clip to this value. Rewind and FastForward read the same field later.
            clone->GetComponent<AnimationDelay>()->delay = delay;
            auto* player = clone->GetComponent<ClipPlayer>();
            cartAnimations.emplace_back(player);
            trainIndices.push_back(l);
            SetStateSpeeds(*player, animationSpeed);
        }
    }
    SetEnabled(false);
}

// The order matters: the clones are found through `cartAnimations`, which SetUp then clears and
// fills again, and Rewind works on the new list.
void CoasterControllerSWLXR::Reset() {
    if (!built_) {
        return;
    }
    for (auto& player : cartAnimations) {
        if (!player) {
            continue;
        }
        SceneObject* cart = &player->Owner();
        // Carts of the first train belong to the scene and cannot be cloned again from the
        // templates, so they are recognised by object and kept.
        const bool inFirstTrain = std::any_of(firstTrain.begin(), firstTrain.end(),
                                              [cart](const auto& c) { return c.Get() == cart; });
        if (!inFirstTrain) {
            SceneObject::Destroy(cart);
        }
    }
    SetUp();
    // The first train was not rebuilt and may be anywhere on the track. Without this seek it would
    // keep its old clip time while the new copies begin at their offsets, and the spacing would be
    // lost.
    Rewind();
}

// Only the clip time is written here, so a speed given through SetSpeed is not reset by this
// method.
void CoasterControllerSWLXR::Rewind() {
    for (auto& player : cartAnimations) {
        if (const AnimationDelay* delay = DelayOf(player)) {
            for (ClipState& state : player->States()) {
                state.SetTime(delay->delay);
            }
        }
    }
}

// The seek starts from the cart's offset, not from its present clip time, so calls do not add up:
// a cart with offset 24.25 goes to 34.25 s each time this is called with 10 seconds.
void CoasterControllerSWLXR::FastForward(float time, bool normalizedTime) {
    for (auto& player : cartAnimations) {
        const AnimationDelay* delay = DelayOf(player);
        if (!delay) {
            continue;
        }
        for (ClipState& state : player->States()) {
            if (normalizedTime) {
                // The offset is clip seconds: turned into passes it keeps the
                // trains spaced, where adding it as passes would pile them up.
                const float length = state.Length();
                // For example, an offset of 24.25 s in a 97 s clip is 0.25 passes, so time = 0.5
                // gives 0.75. A clip of length 0 counts its offset as 0, which avoids dividing by
                // zero.
                state.SetNormalizedTime((length > 0.0f ? delay->delay / length : 0.0f) + time);
            } else {
                state.SetTime(delay->delay + time);
            }
        }
    }
}

// Changes the built carts only. `animationSpeed` keeps its value, so a later Reset returns every
// cart it sets up to that speed.
void CoasterControllerSWLXR::SetSpeed(float speed) {
    for (auto& player : cartAnimations) {
        if (player) {
            SetStateSpeeds(*player, speed);
        }
    }
}
