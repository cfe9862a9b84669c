#pragma once
// The tweens of the live engine, stepped in the animation step after the
// animators (a higher Order()).
//
// Guarantees:
// - tweens step in the order they were made, so a later tween on the same
//   value wins within a frame;
// - a run lands exactly on its end value (the start value for a ping-pong's
//   way back) on the frame its duration is reached, and the time beyond it
//   carries into the next run, so loops keep their pace;
// - handlers (scripts' methods and routines, and Colored / Faded components)
//   may start and stop tweens and destroy objects: records are reached by
//   index again after every such call, and ended ones are only marked until
//   the step is over;
// - in the steady state nothing is allocated: records live in one vector,
//   compacted in place, and handles name a slot with a generation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/NamedCall.h"
#include "platform/core/Registry.h"
#include "platform/render/Colored.h"
#include "platform/render/Faded.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenOptions.h"

namespace platform {

enum class TweenKind : uint8_t {
    MoveTo,
    MoveBy,
    RotateTo,
    RotateBy,
    ScaleTo,
    ScaleBy,
    ColorTo,
    AlphaTo,
    ShakeRotation,
    Value
};

// The name of a kind as the trace shows it ("moveTo", "shakeRotation", ...).
const char* TweenKindName(TweenKind kind);

// What only starting, ending and value handlers need, kept apart so that the
// records stepped every frame stay small.
struct TweenExtras {
    std::string name;
    std::string onStart;
    std::string onComplete;
    std::string onUpdate;
    Ref<SceneObject> handlerTarget;
    std::vector<BoundCall> handlers;  // value tweens, found when they begin
};

struct TweenRecord {
    // The object as last seen: read only after `target` says it still lives,
    // and ahead of time to fetch it into the cache early.
    SceneObject* object = nullptr;
    Ref<SceneObject> target;
    EaseFunction ease = nullptr;
    // Seconds into the current run; negative while the delay lasts.
    double elapsed = 0.0;
    std::unique_ptr<TweenExtras> extras;  // null when there are no names
    Ref<Component> driven;                // the Colored / Faded component
    Colored* colored = nullptr;
    Faded* faded = nullptr;
    float duration = 1.0f;
    int legsLeft = 1;  // -1: for ever
    uint32_t slot = 0;
    uint32_t createdFrame = 0;
    TweenKind kind = TweenKind::Value;
    LoopType loop = LoopType::None;
    Space space = Space::Self;
    Ease easing = Ease::Linear;
    bool isLocal = false;
    bool begun = false;
    bool ended = false;
    bool forward = true;
    // Start and end values: positions and scales (xyz), colours (rgba),
    // numbers and opacities (x); rotations in the quaternions. A shake keeps
    // its rest rotation in qFrom (local) and qTo (world), and its parent's
    // rotation at the start in `from` (w, x, y, z).
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    glm::quat qFrom{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat qTo{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 amount{0.0f};  // rotate-by and shake, degrees
};

class TweenSystem final : public EngineSystem {
  public:
    // The live engine's system, made on first use.
    static TweenSystem& Get();
    // The live engine's system if it exists.
    static TweenSystem* Find();

    TweenSystem();
    int Order() const override { return 100; }
    void Animate(double dt) override;

    // Takes a prepared record (kind, target, values, options) and starts it.
    TweenHandle Add(TweenRecord record);
    bool Stop(TweenHandle handle);
    // Stops every running tween of `object` (any when null) named `name`
    // (any when null); returns how many.
    int StopWhere(const SceneObject* object, const std::string* name);
    bool IsRunning(TweenHandle handle) const;
    int Count(const SceneObject* object) const;
    // Makes room for `count` tweens up front.
    void Reserve(size_t count);

  private:
    void Step(size_t index, double dt, uint32_t frame);
    // The first step after the delay: start values, what it drives, its
    // handlers; false when the tween cannot run.
    bool Begin(size_t index, SceneObject& object);
    void BindValueHandlers(size_t index, SceneObject& object);
    void RunStartHandler(size_t index, SceneObject& object);
    void Apply(size_t index, SceneObject& object, float p, bool runDone);
    void Complete(size_t index);
    void CallValueHandlers(size_t index, float value);
    void Compact();
    TweenExtras& Extras(size_t index);
    float Random();  // uniform in [-1, 1)

    std::vector<TweenRecord> records_;
    struct Slot {
        uint32_t generation = 1;
        int32_t index = -1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    bool anyEnded_ = false;
    uint64_t random_;
    std::string scratchError_;
};

}  // namespace platform
